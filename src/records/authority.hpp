#pragma once

#include "json/form.hpp"

namespace quorvine::records {

/// Who vouches that a game account is the user's. The names are also those of folders in the library.
enum class AttributionAuthority { Rso, Community };
JSON_ENUM_FORM(AttributionAuthority);

enum class SignOutReason { ExpiredLocally, RevokedOrExpiredRemote, OfflineGraceExceeded };
JSON_ENUM_FORM(SignOutReason);

} // namespace quorvine::records
