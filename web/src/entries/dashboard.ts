import { adminScreen } from "../admin/screen";
import { startPlaybackDialog } from "../clips/playback-dialog";
import { clipsScreen } from "../clips/screen";
import { settingsScreen } from "../settings/screen";
import { startDashboard } from "../shell/start";

startPlaybackDialog();
startDashboard({
  admin: adminScreen,
  clips: clipsScreen,
  settings: settingsScreen,
});
