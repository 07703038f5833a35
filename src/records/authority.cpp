/*
 * Gives the JSON names of authorities and sign-out reasons, in the order of their enumerators.
 */
#include "records/authority.hpp"

#include "json/table.hpp"

namespace quorvine::records {

JSON_ENUM(AttributionAuthority, "rso", "community")

JSON_ENUM(SignOutReason, "expired_locally", "revoked_or_expired_remote", "offline_grace_exceeded")

} // namespace quorvine::records
