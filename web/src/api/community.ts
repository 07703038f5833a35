export type CommunityAction =
  | { type: "logout" | "retry_online" | "confirm_age" | "admin_list_invites" | "admin_list_allowed_emails" }
  | { type: "search"; riot_id: string }
  | { type: "confirm_riot_id"; candidate_id: string; consent: boolean }
  | { type: "select_riot_id" | "remove_riot_id"; rid: number }
  | { type: "delete_account"; delete_local_cache: boolean }
  | { type: "review_match" | "tactical_timeline"; match_id: string }
  | { type: "review_video"; match_id: string; scene: string; video: string }
  | { type: "admin_create_invite"; seats: number; hours: number; label: string }
  | { type: "admin_add_allowed_email"; email: string; label: string }
  | { type: "admin_revoke_invite" | "admin_remove_allowed_email"; id: number };

export interface RiotIdCandidate {
  candidate_id: string;
  game_name: string;
  tag_line: string;
  region: string;
  account_level: number | null;
}

/** Times are Unix seconds. */
export interface Invite {
  id: number;
  label: string;
  status: string;
  max_uses: number;
  used: number;
  created_at: number;
  expires_at: number;
  users: { name: string; email: string; joined_at: number }[];
}

export interface AllowedEmail {
  id: number;
  email: string;
  label: string;
  created_at: number;
  user: { name: string; joined_at: number } | null;
}
