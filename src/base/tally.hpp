#pragma once

#include <algorithm>
#include <optional>
#include <vector>

namespace quorvine {

/// Counts equal values. Among equal counts the value seen first comes first.
template <class T>
class Tally {
public:
    struct Entry {
        T value;
        std::size_t count = 0;
    };

    /// An absent value is no vote.
    void add(const std::optional<T>& value) {
        if (!value)
            return;
        const auto found = std::ranges::find(entries_, *value, &Entry::value);
        ++(found == entries_.end() ? entries_.emplace_back(Entry{*value}) : *found).count;
    }

    std::vector<Entry> ranking() const {
        std::vector<Entry> ranked = entries_;
        std::ranges::stable_sort(ranked, std::greater{}, &Entry::count);
        return ranked;
    }

    std::optional<T> winner() const {
        return entries_.empty() ? std::nullopt : std::optional(ranking().front().value);
    }

private:
    std::vector<Entry> entries_;
};

/// The most frequent value of a field among the items that have one.
template <class Items, class Item, class T>
std::optional<T> majority(const Items& items, std::optional<T> Item::*field) {
    Tally<T> tally;
    for (const Item& item : items)
        tally.add(item.*field);
    return tally.winner();
}

} // namespace quorvine
