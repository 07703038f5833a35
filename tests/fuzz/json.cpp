#include "json/json.hpp"
#include "core/recording_meta.hpp"
#include "records/attribution.hpp"
#include "records/match_data.hpp"
#include "records/match_record.hpp"

#include <nlohmann/json.hpp>

#include <cstdlib>

using namespace quorvine;

/// Whatever reads must write a text that reads back the same.
template <class T>
static void check_round_trip(std::string_view text) {
    const Result<T> value = json::parse<T>(text);
    if (value && json::parse<T>(json::to_pretty(*value)).ok() != *value)
        std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const char* data, std::size_t size) {
    const std::string_view text(data, size);
    // The reference is the more lenient reader, so it must take all that ours takes.
    if (json::parse(text) && !nlohmann::json::accept(text))
        std::abort();
    check_round_trip<json::Value>(text);
    check_round_trip<core::RecordingMeta>(text);
    check_round_trip<records::AttributionFile>(text);
    check_round_trip<records::MatchData>(text);
    check_round_trip<records::MatchRecord>(text);
    return 0;
}
