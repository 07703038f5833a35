#pragma once

#include "base/guarded.hpp"
#include "dashboard/file_look.hpp"
#include "platform/files.hpp"

#include <unordered_map>

namespace quorvine::library {

/// What a view was made from: a look at each file that it read or asked about, and the names in each
/// folder that it listed, each taken before the view's own reading. Looking again later finds the same
/// unless something that the view read has changed since, so the view may then be answered again as it
/// was. Notes may come from several threads at once.
class InputFingerprint {
public:
    /// The look of the first note of the path.
    dashboard::FileLook note_file(const Path& path);
    void note_folder(const Path& folder);

    /// Looks at every file and folder again, up to the first difference.
    bool still_holds() const;
    /// See `dashboard::is_settled`: a fingerprint is only as good as its newest file.
    bool is_settled(const DateTime& taken_at, std::chrono::nanoseconds margin) const;

    std::size_t files() const { return notes_.lock()->files.size(); }
    std::size_t folders() const { return notes_.lock()->folders.size(); }

private:
    using Listing = std::optional<std::vector<platform::DirectoryEntry>>;

    struct Notes {
        std::unordered_map<Path::string_type, dashboard::FileLook> files;
        std::unordered_map<Path::string_type, Listing> folders;
    };

    // A look is taken with the lock held: whoever notes a path a second time reads it after its look.
    Guarded<Notes> notes_;
};

} // namespace quorvine::library
