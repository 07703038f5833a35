// A child process that behaves as its first argument says, the same on both systems.
#include "base/numbers.hpp"
#include "base/text.hpp"
#include "platform/file_faults.hpp"
#include "platform/files.hpp"
#include "platform/folders.hpp"
#include "platform/process.hpp"
#include "platform/self_update.hpp"

#include <cstdio>
#include <thread>

using namespace quorvine;

int main(int argc, char** argv) {
    const std::vector<std::string> arguments = platform::start_process(argc, argv);
    const std::string& behaviour = arguments.at(0);
    if (behaviour == "echo") {
        std::fputs(join(arguments, "|").c_str(), stdout);
        std::fputs(platform::environment_variable("PUPPET").value_or("").c_str(), stderr);
        return platform::path_exists("marker") ? 7 : 0;
    }
    if (behaviour == "self-update") {
        // Every flush from the given one on fails, as on a disk that cannot write them. The new program
        // notes how it was started beside itself.
        using platform::FileFaults;
        const FileFaults faults(parse_integer<std::int64_t>(arguments.at(1)).value(),
                                FileFaults::Mode::ForGood, FileFaults::Target::FailedFlushes);
        return platform::start_self_update("#!/bin/sh\necho \"$@\" > \"$0.ran\"\n") ? 0 : 1;
    }
    if (behaviour == "lock") {
        // As another instance's start asks for a growing video's lock, through a handle that only reads;
        // then what a reader of the file finds in it.
        Result<platform::File> file = platform::File::open(to_path(arguments.at(1)));
        const Result<bool> locked = file ? file->try_lock() : fail(file.error());
        std::fputs(!locked ? "not locked: " : *locked ? "locked" : "held by another", stdout);
        if (!locked)
            std::fputs(locked.error().message.c_str(), stdout);
        const Result<std::string> content = file ? file->read_all() : fail(file.error());
        const std::string read = "|" + (content ? *content : "unread: " + content.error().message);
        std::fwrite(read.data(), 1, read.size(), stdout);
        return 0;
    }
    while (true) {
        if (behaviour == "flood")
            std::fputs(std::string(4096, 'x').c_str(), stderr);
        else
            std::this_thread::sleep_for(std::chrono::seconds(1));
    }
}
