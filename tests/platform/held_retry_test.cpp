/*
 * Drives retry_while_held with scripted answers and a clock of its own, so that the number of
 * tries and the pauses between them can be checked exactly and without waiting. Scripted supplies
 * the operation, the time and the sleep, and records what was asked of it. Each case then compares
 * the final answer, the attempts and the pauses.
 */
#include "platform/held_retry.hpp"
#include "support/testing.hpp"

#include <deque>

namespace quorvine::platform {
namespace {

using namespace std::chrono_literals;

/// An operation that gives its answers in turn, the last for good, on a clock that moves only as it sleeps.
struct Scripted {
    std::deque<Result<void>> answers;
    std::chrono::steady_clock::time_point now{};
    int attempts = 0;
    std::vector<std::chrono::milliseconds> pauses;

    Result<void> run(std::chrono::milliseconds limit) {
        // The three callbacks reach back into this object, and time passes only through sleep. A
        // retry that did not sleep between tries would never come to its limit here.
        const HoldPatience patience{.limit = limit,
                                    .pause = 25ms,
                                    .now = [this] { return now; },
                                    .sleep =
                                        [this](std::chrono::milliseconds pause) {
                                            pauses.push_back(pause);
                                            now += pause;
                                        }};
        return retry_while_held(
            [this] {
                ++attempts;
                Result<void> answer = answers.front();
                // The last answer is never removed, so front() stays valid however often it is
                // tried, and {fail(held)} alone means held for good.
                if (answers.size() > 1)
                    answers.pop_front();
                return answer;
            },
            patience);
    }
};

TEST(HeldRetry, TriesAgainWhileAnotherProgramHoldsTheFileAndNoLongerThanItsLimit) {
    const Error held{"sharing violation", ErrorKind::InUse};
    const Error denied{"access denied", ErrorKind::PermissionDenied};
    struct Case {
        const char* name;
        std::vector<Result<void>> answers;
        std::chrono::milliseconds limit;
        // Empty where the operation has to succeed in the end.
        std::optional<ErrorKind> failure;
        int attempts;
    };
    // With a limit of 100 ms and pauses of 25 ms, tries come at 0, 25, 50, 75 and 100 ms: five
    // attempts, the last one right at the limit.
    const Case cases[] = {
        {"taken at once", {Result<void>{}}, 1000ms, std::nullopt, 1},
        {"let go of while tried",
         {fail(held), fail(held), fail(held), Result<void>{}},
         1000ms,
         std::nullopt,
         4},
        {"held beyond the limit", {fail(held)}, 100ms, ErrorKind::InUse, 5},
        {"a refused right is not tried again",
         {fail(held), fail(denied), Result<void>{}},
         1000ms,
         ErrorKind::PermissionDenied,
         2},
    };
    for (const Case& tried : cases) {
        SCOPED_TRACE(tried.name);
        Scripted operation{.answers = {tried.answers.begin(), tried.answers.end()}};
        const Result<void> answer = operation.run(tried.limit);
        EXPECT_EQ(answer ? std::nullopt : std::optional(answer.error().kind), tried.failure);
        EXPECT_EQ(operation.attempts, tried.attempts);
        // A pause lies only between two attempts, none before the first or after the last: 5
        // attempts make 4 pauses, and 1 attempt gives an empty list.
        EXPECT_EQ(operation.pauses, std::vector(static_cast<std::size_t>(tried.attempts - 1), 25ms));
    }
}

} // namespace
} // namespace quorvine::platform
