export type SignOutReason = "expired_locally" | "revoked_or_expired_remote" | "offline_grace_exceeded";

type ScopeState = "logged_out" | "logging_in" | "online_verified" | "offline_grace" | "session_expired";

/** GET /api/auth/status */
export interface AuthStatus {
  state: ScopeState;
  reason: SignOutReason | null;
  generation: number;
  display_name: string | null;
  pending_count: number;
  insufficient_pov_count: number;
  not_found_count: number;
}

export interface RiotId {
  rid: number;
  game_name: string;
  tag_line: string;
  region: string;
}

export interface AccountView {
  kind: "community";
  state: ScopeState | "no_riot_ids" | "account_deleted";
  display_name: string | null;
  generation: number;
  can_login: boolean;
  problem: string | null;
  user_name: string | null;
  email: string | null;
  riot_ids: RiotId[];
  selected: number | null;
  /** Unix seconds. */
  offline_since: number | null;
  reason: SignOutReason | null;
  age_confirmed: boolean;
  review_enabled: boolean;
  is_admin: boolean;
}

export type Theme = "dark" | "light";

/** GET and POST /api/prefs */
export interface UiPrefs {
  favorite: string[];
  imported: string[];
  season_id: string | null;
  season_follow: boolean;
  theme: Theme;
}
