import { startDashboard } from "../shell/start";

startDashboard({});
