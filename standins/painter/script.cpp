#include "painter/script.hpp"

namespace quorvine::painter {

Script short_match() {
    using enum Kill::Role;
    return {
        .rounds = {{0, 8, Side::Attack, true, {{12, Killer, true}, {14, Killer}, {19, Bystander}}},
                   {25, 30, Side::Attack, true, {{33.8, Killer, true}, {35.5, Victim}}}},
        .result_start = 38,
        .duration = 42,
    };
}

} // namespace quorvine::painter
