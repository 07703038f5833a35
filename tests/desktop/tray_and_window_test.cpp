#include "desktop/fake_shell.hpp"
#include "desktop/main_window.hpp"
#include "desktop/tray_menu.hpp"
#include "support/testing.hpp"

namespace quorvine::desktop {
namespace {

using platform::MenuItem;
using test::must;
using testing::ElementsAre;
using testing::Field;
using testing::HasSubstr;

class TrayAndWindowTest : public testing::Test {
protected:
    test::FakeShell shell;
    Shared shared{.shell = shell};
};

TEST_F(TrayAndWindowTest, OnlyAHiddenWindowComesBackOnTheOverview) {
    must(create_tray(shared));
    must(create_main_window(shared, "http://127.0.0.1:4000/?t=x"));
    shell.tray.on_menu_item(shell.tray.clicked_item);
    EXPECT_THAT(shell.scripts, ElementsAre());

    shell.window->on_close_request();
    EXPECT_FALSE(shell.visible);
    shell.tray.on_menu_item("update");
    EXPECT_TRUE(shell.visible);
    EXPECT_THAT(shell.scripts,
                ElementsAre(HasSubstr("dialog.close()"), HasSubstr("'#overview'"), HasSubstr("'#settings'")));

    EXPECT_FALSE(shared.commands.try_receive());
    shell.tray.on_menu_item("quit");
    EXPECT_TRUE(std::holds_alternative<Quit>(shared.commands.try_receive().value()));
}

TEST_F(TrayAndWindowTest, TheWindowStaysOnTheDashboardsOrigin) {
    must(create_main_window(shared, "http://127.0.0.1:4000/?t=x"));
    for (const char* url :
         {"http://127.0.0.1:4000", "HTTP://127.0.0.1:4000/a@b#c", "http://u@127.0.0.1:4000?q"})
        EXPECT_TRUE(shell.window->may_navigate(url)) << url;
    for (const char* url :
         {"http://127.0.0.1:40001/", "http://127.0.0.1/", "https://127.0.0.1:4000/", "http://localhost:4000/",
          "http://127.0.0.1:4000@example.com/", "http://example.com\\@127.0.0.1:4000/",
          "http://example.com#@127.0.0.1:4000", "data:,http://127.0.0.1:4000/", "about:blank", ""})
        EXPECT_FALSE(shell.window->may_navigate(url)) << url;

    must(create_main_window(shared, std::nullopt));
    EXPECT_THAT(std::get<platform::PageSource>(shell.window->page).html,
                HasSubstr("Kivra を開けませんでした"));
    EXPECT_TRUE(shell.window->may_navigate("about:blank"));
}

TEST_F(TrayAndWindowTest, TheUpdateItemFollowsTheUpdater) {
    const auto id = [](const char* wanted) { return Field(&MenuItem::id, wanted); };
    must(create_tray(shared));
    EXPECT_THAT(shell.tray.menu, ElementsAre(id("library"), id("folder"), id(""), id("quit")));

    refresh_update_menu_item(shared, "0.1.12");
    const MenuItem offer{"update", "新しい版（0.1.12）があります", true};
    EXPECT_THAT(shell.tray.menu, ElementsAre(id("library"), id("folder"), offer, id(""), id("quit")));
    refresh_update_menu_item(shared, std::nullopt);
    EXPECT_EQ(shell.tray.menu.at(2), (MenuItem{"update", "最新の版を使っています", false}));
}

} // namespace
} // namespace quorvine::desktop
