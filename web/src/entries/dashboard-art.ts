import { agentRoles, rankImages, statImages } from "../art/name-tables";

Object.assign(globalThis, { statImages, rankImages, agentRoles });
