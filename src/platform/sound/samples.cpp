#include "base/numbers.hpp"
#include "platform/sound.hpp"

#include <algorithm>
#include <cstring>

namespace quorvine::platform {
namespace {

template <class Sample>
std::vector<Sample> values_in(std::string_view bytes) {
    std::vector<Sample> values(bytes.size() / sizeof(Sample));
    if (!values.empty())
        std::memcpy(values.data(), bytes.data(), values.size() * sizeof(Sample));
    return values;
}

} // namespace

std::vector<std::int16_t> to_samples(std::string_view bytes, SampleFormat format) {
    if (format == SampleFormat::Integer16)
        return values_in<std::int16_t>(bytes);
    std::vector<std::int16_t> samples;
    for (const float value : values_in<float>(bytes))
        samples.push_back(saturating_cast<std::int16_t>(std::clamp(value, -1.0F, 1.0F) * 32767));
    return samples;
}

} // namespace quorvine::platform
