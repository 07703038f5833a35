#pragma once

#include "base/guarded.hpp"
#include "dashboard/file_look.hpp"
#include "platform/files.hpp"

#include <unordered_map>

namespace quorvine::library {

/// The names and kinds in a folder, as a fingerprint keeps them.
struct FolderListing {
    /// Nothing when the folder cannot be listed.
    std::optional<std::vector<platform::DirectoryEntry>> entries;
    bool is_missing = false;

    bool operator==(const FolderListing& other) const;
};

/// What a view was made from: a look at each file that it read, the names in each folder that it listed,
/// and whether each path that it asked about was there, each taken before the view's own reading. Looking
/// again later finds the same unless something that the view read has changed since, so the view may then
/// be answered again as it was. Notes may come from several threads at once.
class InputFingerprint {
public:
    /// For a file whose content counts. The look of the first note of the path.
    dashboard::FileLook note_file(const Path& path);
    void note_folder(const Path& folder);
    /// For a path whose content does not count, such as a video that may still be growing: what is there,
    /// through links, or nothing. A listing of its folder answers for every name in it at once.
    std::optional<platform::FileKind> note_presence(const Path& path);

    /// Looks at every file and folder again, up to the first difference. Not for several threads at once,
    /// nor while notes are still being taken.
    bool still_holds();
    /// See `dashboard::is_settled`: a fingerprint is only as good as its newest file.
    bool is_settled(const DateTime& taken_at, std::chrono::nanoseconds margin) const;

private:
    using Listing = FolderListing;

    struct Notes {
        std::unordered_map<Path::string_type, std::pair<Path, dashboard::FileLook>> files;
        std::unordered_map<Path::string_type, std::pair<Path, Listing>> folders;
    };

    /// The notes of one folder, arranged to be looked at again with as few calls as may be.
    struct FolderCheck {
        Path folder;
        std::optional<Listing> listing;
        /// By name.
        std::vector<std::pair<std::string, dashboard::FileLook>> files;
    };

    static Listing listing_of(const Path& folder);
    static const Listing& listing_in(Notes& notes, const Path& folder);
    static const dashboard::FileLook& look_in(Notes& notes, const Path& path);
    static std::vector<FolderCheck> arranged(const Notes& notes);
    static bool still_holds(const FolderCheck& check);

    // A look is taken with the lock held: whoever notes a path a second time reads it after its look.
    Guarded<Notes> notes_;
    std::optional<std::vector<FolderCheck>> checks_;
};

} // namespace quorvine::library
