/*
 * Walks an AccountScope through signing in, going offline, switching identity and signing out,
 * checking the generation number along the way. The number rises when the identity changes or the
 * account goes, and stays put when a call repeats the present state or only confirms it online.
 * Each test builds its own scopes, so the expected numbers count up from one line to the next.
 */
#include "auth/account_scope.hpp"

#include "support/testing.hpp"

namespace quorvine::auth {
namespace {

using testing::ElementsAre;

const ScopeIdentity main_account{.account_id = "main", .display_name = "Main#JP1"};
const ScopeIdentity second_account{.account_id = "second"};

TEST(AccountScope, StartsAtGenerationOneOnlyWithAnAccount) {
    const AccountScope logged_out;
    EXPECT_EQ(logged_out.scope_generation(), 0U);
    EXPECT_FALSE(logged_out.current_scope());
    // Zero equals the generation here, yet is refused because no account stands behind it.
    EXPECT_FALSE(logged_out.is_current_account_generation(0));

    const AccountScope signed_in(OnlineVerified{main_account});
    EXPECT_EQ(signed_in.scope_generation(), 1U);
    EXPECT_TRUE(signed_in.is_current_account_generation(1));
}

TEST(AccountScope, SelectingAnotherIdentityKeepsTheAccountGeneration) {
    AccountScope scope;
    EXPECT_EQ(scope.update_scope_identity(main_account), std::nullopt);
    EXPECT_EQ(scope.enter_offline_scope("user", main_account, 500), 1U);

    EXPECT_EQ(scope.update_scope_identity(second_account), 2U);
    // The scope is at 2 now, but 1 still counts because the account has been present ever since.
    EXPECT_TRUE(scope.is_current_account_generation(1));
    EXPECT_EQ(scope.scope_state().account, ScopeAccount(OfflineGrace{second_account, 500}));
    EXPECT_EQ(scope.current_scope()->storage_key, "user");

    EXPECT_EQ(scope.set_scope_key_and_account("user", std::nullopt), 3U);
    EXPECT_FALSE(scope.is_current_account_generation(3));
    EXPECT_EQ(scope.scope_storage_key(), std::nullopt);
}

TEST(AccountScope, OfflineGraceLastsUntilConfirmedOrAnotherUserComes) {
    AccountScope scope;
    scope.enter_offline_scope("user", main_account, 500);
    EXPECT_EQ(scope.enter_offline_scope("user", main_account, 500), 1U);

    // An unchanged key carries the grace and its 500 over to the new identity. With the key
    // "other" below, the grace ends and the account counts as verified.
    scope.set_scope_key_and_account("user", second_account);
    EXPECT_EQ(scope.scope_state().account, ScopeAccount(OfflineGrace{second_account, 500}));
    EXPECT_FALSE(scope.mark_scope_online_if_same(main_account));
    EXPECT_TRUE(scope.mark_scope_online_if_same(second_account));
    EXPECT_EQ(scope.scope_state().account, ScopeAccount(OnlineVerified{second_account}));
    EXPECT_EQ(scope.scope_generation(), 2U);

    scope.enter_offline_scope("user", main_account, 600);
    scope.set_scope_key_and_account("other", main_account);
    EXPECT_EQ(scope.scope_state().account, ScopeAccount(OnlineVerified{main_account}));
}

TEST(AccountScope, ListenersHearTheGenerationsIssuedWhileSubscribed) {
    std::vector<std::uint64_t> heard;
    // Declared before the scope and so destroyed after it: a subscription has to bear outliving
    // its scope.
    ScopeSubscription outliving;
    AccountScope scope;
    scope.set_scope_account(main_account);

    outliving = scope.subscribe_scope_changes([&](std::uint64_t generation) { heard.push_back(generation); });
    scope.enter_offline_scope("user", main_account, 500);
    scope.enter_offline_scope("user", main_account, 500);
    scope.mark_scope_online_if_same(main_account);
    scope.update_scope_identity(second_account);
    // Assigning a new subscription ends the first, so the logout below is not heard. Generation 1
    // was issued before anyone listened.
    outliving = scope.subscribe_scope_changes([](std::uint64_t) {});
    scope.replace_scope_state(LoggedOut{});

    EXPECT_THAT(heard, ElementsAre(2, 3));
}

} // namespace
} // namespace quorvine::auth
