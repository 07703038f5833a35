import type { TemplateResult } from "lit-html";
import type { Route } from "./route";

export interface Screen {
  /** Called on every redraw; a screen of the library only once its data is ready. */
  render(route: Route): TemplateResult;
  /** The markup is in the document. */
  afterRender?(route: Route): void;
  /** After a navigation or the first load: may focus what the route names, and says whether it did. */
  land?(route: Route): boolean;
  /** The screen's markup is about to leave the document. */
  leave?(): void;
}
