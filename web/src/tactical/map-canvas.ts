import type { Outline, Shape } from "./drawing";
import { CANVAS_SIZE } from "./geometry";

function trace(context: CanvasRenderingContext2D, outline: Outline): void {
  context.beginPath();
  switch (outline.kind) {
    case "disc":
      context.arc(outline.centre.x, outline.centre.y, outline.radius, 0, 2 * Math.PI);
      break;
    case "sector":
      context.moveTo(outline.centre.x, outline.centre.y);
      context.arc(outline.centre.x, outline.centre.y, outline.radius, outline.from, outline.to);
      break;
    default:
      for (const { x, y } of outline.points) context.lineTo(x, y);
  }
  if (outline.kind !== "line") context.closePath();
}

export function paintShapes(context: CanvasRenderingContext2D, shapes: Shape[]): void {
  context.clearRect(0, 0, CANVAS_SIZE, CANVAS_SIZE);
  context.lineJoin = "round";
  for (const shape of shapes) {
    trace(context, shape);
    if (shape.fill) {
      context.fillStyle = shape.fill;
      context.fill();
    }
    context.strokeStyle = shape.stroke.colour;
    context.lineWidth = shape.stroke.width;
    context.lineCap = shape.stroke.roundCaps ? "round" : "butt";
    context.setLineDash(shape.stroke.dash ?? []);
    context.stroke();
  }
}
