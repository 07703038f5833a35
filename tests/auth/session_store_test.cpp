/*
 * Exercises the session store on the platform's real credential storage, under a scratch name.
 * Reading the raw credential beside the store's own answer pins down both the stored format and
 * what is left after an error.
 */
#include "auth/fixture.hpp"
#include "platform/credentials.hpp"

namespace quorvine::auth {
namespace {

using namespace testing;
using test::must;

class CredentialStore : public Test {
protected:
    // Credentials outlive the process, so whatever a test leaves has to be deleted here.
    ~CredentialStore() override { store.clear().ignore(); }

    // Must stay above `store`, which is initialised from it.
    const std::string name = scratch_credential_name();
    CredentialSessionStore store{name};
};

TEST_F(CredentialStore, KeepsOneSessionUntilCleared) {
    EXPECT_EQ(must(store.load()), std::nullopt);
    EXPECT_TRUE(store.clear());

    must(store.save({Secret("old"), "user", 1, 2}));
    const CommunityStoredSession session{Secret("new"), "利用者", 3, -4};
    must(store.save(session));
    // A second store object has no memory of the save, so the session must come from the
    // credential.
    EXPECT_EQ(must(CredentialSessionStore(name).load()), session);
    EXPECT_EQ(must(platform::read_credential(name))->reveal(),
              R"({"token":"new","user_id":"利用者","expires_at":3,"last_server_verified_at":-4})");

    must(store.clear());
    EXPECT_EQ(must(store.load()), std::nullopt);
}

TEST_F(CredentialStore, RefusesAnOversizedSessionAndKeepsTheOldOne) {
    const std::size_t frame =
        std::string_view(R"({"token":"","user_id":"","expires_at":0,"last_server_verified_at":0})").size();
    // The JSON around empty strings and one-digit numbers takes 68 bytes, so a token of 2,492
    // fills the limit of 2,560 exactly. The user ID "u" below makes it 2,561.
    const CommunityStoredSession largest{Secret(std::string(2560 - frame, 't'))};
    must(store.save(largest));
    EXPECT_EQ(
        failure_of(store.save({largest.token, "u"})),
        AuthError(LocalFailure{"セッションサイズが Windows 資格情報の上限（2560 バイト）を超えています"}));
    EXPECT_EQ(must(store.load()), largest);
}

TEST_F(CredentialStore, ReportsADamagedCredentialWithoutQuotingOrDeletingIt) {
    // Valid JSON but not a session object.
    must(platform::write_credential(name, "quorvine", R"("bare-token")"));
    EXPECT_THAT(std::get<LocalFailure>(failure_of(store.load()).value()).text,
                AllOf(StartsWith("保存済みセッションの復元に失敗しました: "), Not(HasSubstr("bare-token"))));
    EXPECT_TRUE(must(platform::read_credential(name)));

    must(platform::write_credential(name, "quorvine", ""));
    EXPECT_EQ(must(store.load()), std::nullopt);
}

} // namespace
} // namespace quorvine::auth
