#pragma once

#include "account/verification/run.hpp"

namespace quorvine::account {

/// Whether an entry that the user's attributions already have still asks for work.
bool is_entry_due(const VerificationRun& run, const records::AttributionEntry& entry,
                  const records::OwnersFile& owners);

} // namespace quorvine::account
