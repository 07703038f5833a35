import { adminScreen } from "../admin/screen";
import { startPlaybackDialog } from "../clips/playback-dialog";
import { clipsScreen } from "../clips/screen";
import { overviewScreen } from "../overview/screen";
import { reviewScreen } from "../review/screen";
import { settingsScreen } from "../settings/screen";
import { startDashboard } from "../shell/start";
import { statsScreen } from "../stats/screen";

startPlaybackDialog();
startDashboard({
  admin: adminScreen,
  analysis: reviewScreen,
  clips: clipsScreen,
  overview: overviewScreen,
  settings: settingsScreen,
  stats: statsScreen,
});
