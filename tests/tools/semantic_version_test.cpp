/*
 * Checks the order of versions by comparing neighbours in an ascending list, and the refusal of
 * malformed ones.
 */
#include "support/testing.hpp"
#include "tools/semantic_version.hpp"

namespace quorvine::tools {
namespace {

TEST(SemanticVersion, OrdersAsPublished) {
    // Build metadata counts as well, and by number: 1.0.0+2 stands above 1.0.0 and below 1.0.0+10.
    const char* ascending[] = {"0.1.9",          "0.1.11",           "1.0.0-alpha", "1.0.0-alpha.2",
                               "1.0.0-alpha.11", "1.0.0-alpha.beta", "1.0.0-rc-1",  "1.0.0",
                               "1.0.0+2",        "1.0.0+10"};
    for (std::size_t i = 1; i < std::size(ascending); ++i)
        EXPECT_TRUE(SemanticVersion::parse(ascending[i - 1]).value() <
                    SemanticVersion::parse(ascending[i]).value())
            << ascending[i];
    for (const char* text : {"", "1.0", "1.0.0.0", "1.0.x", "1.0.0-", "1.0.0-a..b", "1.0.0+<b>"})
        EXPECT_FALSE(SemanticVersion::parse(text)) << text;
}

} // namespace
} // namespace quorvine::tools
