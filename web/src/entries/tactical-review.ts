import { tacticalReview } from "../tactical/mounting";

globalThis.kivraTactical = tacticalReview;
