/*
 * Runs the application with the product's options as they stand, handing on the arguments.
 */
#include "desktop/application.hpp"
#include "platform/process.hpp"

int main(int argc, char** argv) {
    using namespace quorvine;
    const std::vector<std::string> arguments = platform::start_process(argc, argv);
    desktop::run_application(desktop::product_options(), arguments);
}
