#include "auth/riot_id_snapshot.hpp"

#include "platform/files.hpp"
#include "json/table.hpp"

namespace quorvine::auth {
namespace {

Path snapshot_path(const Path& folder) {
    return folder / "riot_ids.json";
}

} // namespace

JSON_RECORD(RiotIdSnapshot, JSON_FIELD(user_id), JSON_FIELD(user_name), JSON_FIELD(riot_ids),
            JSON_FIELD(selected).or_default())

const RegisteredRiotId* RiotIdSnapshot::selected_entry() const {
    for (const RegisteredRiotId& entry : riot_ids)
        if (entry.rid == selected)
            return &entry;
    return riot_ids.empty() ? nullptr : &riot_ids.front();
}

ScopeIdentity scope_identity_of(const RegisteredRiotId& riot_id) {
    return {.account_id = riot_id.puuid,
            .display_name = riot_id_text(riot_id.game_name, riot_id.tag_line),
            .region = riot_id.region,
            .authority = records::AttributionAuthority::Community};
}

std::optional<RiotIdSnapshot> load_riot_id_snapshot(const Path& folder) {
    const Result<std::string> text = platform::read_file(snapshot_path(folder));
    return text ? json::parse<RiotIdSnapshot>(*text).ok() : std::nullopt;
}

void save_riot_id_snapshot(const Path& folder, const RiotIdSnapshot& snapshot) {
    const Path path = snapshot_path(folder);
    platform::create_folders(folder).ignore();
    // Refused content keeps the older snapshot, and the next save tries again.
    platform::write_file_atomically(path, with_suffix(path, ".tmp"), json::to_pretty(snapshot)).ignore();
}

void delete_riot_id_snapshot(const Path& folder) {
    platform::remove_file(snapshot_path(folder)).ignore();
}

} // namespace quorvine::auth
