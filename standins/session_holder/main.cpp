// `session_holder <file>` holds a Wine session open for a run of tests. Started first, with its output
// going nowhere, it makes Wine start its server, its services and the desktop's process, which keep the
// descriptors of the program that started them for as long as the session lasts. Were that a test, ctest
// would wait for the end of its output, and so for the test, until the last Wine program had ended. Once
// the desktop runs it creates the file, and then waits until the session is ended (`wineserver -k`).
#include "platform/files.hpp"
#include "platform/process.hpp"
#include "platform/windows/win32.hpp"

#include <cstdio>

using namespace quorvine;

int main(int argc, char** argv) {
    const std::vector<std::string> arguments = platform::start_process(argc, argv);
    if (arguments.size() != 1) {
        std::fputs("usage: session_holder <file to create once the desktop runs>\n", stderr);
        return 2;
    }
    // Wine starts the desktop's process for the first program that asks for the desktop's window.
    if (!::GetDesktopWindow())
        return 1;
    if (const Result<void> written = platform::write_file(to_path(arguments[0]), "ready\n"); !written) {
        std::fputs(fmt::format("session_holder: {}\n", written.error()).c_str(), stderr);
        return 1;
    }
    ::Sleep(INFINITE);
}
