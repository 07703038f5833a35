import { tacticalArt } from "../art/tactical-art";

globalThis.kivraTacticalArt = tacticalArt;
