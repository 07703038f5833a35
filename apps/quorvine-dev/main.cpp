#include "base/log.hpp"
#include "desktop/application.hpp"
#include "flags.hpp"
#include "platform/process.hpp"

// The product with every setting open to the command line, for the tests and the demo.
int main(int argc, char** argv) {
    using namespace quorvine;
    const std::vector<std::string> arguments = platform::start_process(argc, argv);
    const Result<desktop::Options> options = dev::parse_flags(arguments);
    if (!options) {
        log_line("{}\n\n{}", options.error(), dev::usage());
        return 2;
    }
    desktop::run_application(*options, arguments);
}
