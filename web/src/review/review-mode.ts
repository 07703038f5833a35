import type { ReviewMode } from "./ai-result";

/** Kept for the page's life. The overview's hint sets it too. */
export const review = { mode: "micro" as ReviewMode };
