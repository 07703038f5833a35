#include "platform/process.hpp"

#include <gmock/gmock.h>

int main(int argc, char** argv) {
    quorvine::platform::start_process(argc, argv);
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
