/*
 * Feeds arbitrary JSON to the parsers of relayed account data; a match that parses must survive
 * being written and read again.
 */
#include "account/relayed/match_document.hpp"
#include "account/relayed/history_rows.hpp"
#include "json/json.hpp"

#include <cstdlib>

using namespace quorvine;

extern "C" int LLVMFuzzerTestOneInput(const char* data, std::size_t size) {
    // Unreadable input becomes a default value, so the parsers face that too.
    const json::Value document = json::parse({data, size}).value_or(json::Value());
    account::parse_api_rank_point(document);
    account::parse_api_stored_matches(document);
    // Whatever is stored must be readable again.
    const std::optional<records::MatchData> match = account::parse_api_match(document);
    if (match && !records::parse_match_data(json::to_pretty(*match)))
        std::abort();
    return 0;
}
