#include "auth/session_state.hpp"

#include "json/table.hpp"

namespace quorvine::auth {

JSON_RECORD(RiotIdSummary, JSON_FIELD(rid), JSON_FIELD(game_name), JSON_FIELD(tag_line), JSON_FIELD(region))

} // namespace quorvine::auth
