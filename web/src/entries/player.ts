import type { PlayerIcon } from "../player/api";
import { createKillreel, reelJob, takeUpRunningJob } from "../player/killreel-job";
import { mountMedia } from "../player/media-player";
import { mountRecording } from "../player/recording-review";
import { iconMarkup } from "../ui/icons";

const icon = (name: PlayerIcon) =>
  iconMarkup(name === "left" || name === "right" || name === "down" ? `chevron-${name}` : name);

window.quorvinePlayer = { mountMedia, mountRecording, icon, createKillreel, reelJob };
void takeUpRunningJob();
