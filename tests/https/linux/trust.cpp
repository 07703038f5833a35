#include "https/trust.hpp"

#include "support/testing.hpp"

namespace quorvine::test {

Trust trust_certificate(const std::string& pem) {
    const auto folder = std::make_shared<ScratchFolder>();
    return {folder->write("ca.pem", pem), folder};
}

} // namespace quorvine::test
