#pragma once

#include <functional>
#include <vector>

namespace quorvine::platform {

/// Calls `work` once for each index below `count`, on the caller's thread and, when there is enough to
/// share, on a few more. An exception from any of them is thrown here once all have ended.
void for_each_in_parallel(std::size_t count, const std::function<void(std::size_t)>& work);

/// The values that `make` gives as a std::optional, in the order of the items.
template <class Item, class Make>
auto collect_in_parallel(const std::vector<Item>& items, const Make& make) {
    std::vector<std::invoke_result_t<Make, const Item&>> made(items.size());
    for_each_in_parallel(items.size(), [&](std::size_t index) { made[index] = make(items[index]); });

    std::vector<typename decltype(made)::value_type::value_type> values;
    values.reserve(made.size());
    for (auto& value : made)
        if (value)
            values.push_back(std::move(*value));
    return values;
}

} // namespace quorvine::platform
