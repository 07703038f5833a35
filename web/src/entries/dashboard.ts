import { adminScreen } from "../admin/screen";
import { settingsScreen } from "../settings/screen";
import { startDashboard } from "../shell/start";

startDashboard({
  admin: adminScreen,
  settings: settingsScreen,
});
