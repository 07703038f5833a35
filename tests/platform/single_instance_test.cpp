/*
 * Claims one name several times within a single process: the first claim yields an instance, later
 * ones yield null while their arguments reach its listener, and destroying it frees the name.
 */
#include "base/channel.hpp"
#include "platform/single_instance.hpp"
#include "support/testing.hpp"

namespace quorvine::platform {
namespace {

using test::must;
using Arguments = SingleInstance::Arguments;

TEST(SingleInstance, LaterStartsHandOverTheirArgumentsUntilTheFirstHasEnded) {
    const test::ScratchFolder folder;
    // The folder is too long for the address of a socket.
    const InstanceName name{file_name_of(folder.path()), folder / std::string(120, 'x')};
    Channel<Arguments> received;
    std::unique_ptr<SingleInstance> first = must(SingleInstance::claim(name, {}));
    ASSERT_TRUE(first);
    must(first->listen([&](const Arguments& arguments) { received.send(arguments); }));

    for (const Arguments& arguments : {Arguments{}, Arguments{"--quit", "", "録画 a\nb"}}) {
        EXPECT_FALSE(must(SingleInstance::claim(name, arguments)));
        EXPECT_EQ(received.receive_for(std::chrono::minutes(2)), arguments);
    }
    // The identifier alone sets two claims apart: with the same folder, another identifier is free
    // while the first instance still runs.
    EXPECT_TRUE(must(SingleInstance::claim({"other-" + name.identifier, name.folder}, {})));

    first.reset();
    EXPECT_TRUE(must(SingleInstance::claim(name, {})));
}

} // namespace
} // namespace quorvine::platform
