/*
 * Makes the predicate that decides where the window may navigate, by comparing host and port with
 * those of the dashboard.
 */
#include "desktop/navigation_filter.hpp"

#include "base/text.hpp"

namespace quorvine::desktop {
namespace {

/// The host and the port of an HTTP address, which the dashboard's always is.
std::optional<std::string> http_authority(std::string_view url) {
    const std::optional<TextPair> halves = split_first(url, "://");
    if (!halves || !eq_ignore_ascii_case(halves->first, "http"))
        return std::nullopt;
    // A backslash ends the authority too, as browsers read it like a slash.
    std::string_view authority = halves->second.substr(0, halves->second.find_first_of("/\\?#"));
    // Only what follows the last @ names the host: "me@host:8080" gives "host:8080".
    if (const std::optional<TextPair> with_user = split_last(authority, "@"))
        authority = with_user->second;
    // Port 80 is HTTP's default, so "HOST:80" and "host" compare equal.
    return ascii_lower(strip_suffix(authority, ":80").value_or(authority));
}

} // namespace

std::function<bool(std::string_view url)> navigation_filter(const std::optional<std::string>& dashboard_url) {
    if (!dashboard_url)
        return [](std::string_view) { return true; };
    return [own = http_authority(*dashboard_url)](std::string_view url) {
        // Without the test of own, two addresses that both fail to parse would compare equal and
        // be admitted.
        return own && http_authority(url) == own;
    };
}

} // namespace quorvine::desktop
