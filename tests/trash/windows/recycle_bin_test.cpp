#include "platform/files.hpp"
#include "platform/trash.hpp"
#include "platform/windows/trash/recycle_sink.hpp"
#include "support/testing.hpp"
#include "support/windows/system_features.hpp"

#include <shellapi.h>
#include <shlobj.h>

namespace quorvine::platform {
namespace {

TEST(RecycleBin, IsOnlyTriedOnFixedDrives) {
    for (const char* path :
         {R"(\\server\share\a.mp4)", R"(\\?\UNC\server\share\a.mp4)", R"(\\.\C:\a.mp4)", "C:a.mp4", "a.mp4"})
        EXPECT_EQ(test::error_of(recycle_file(to_path(path))), "固定ドライブ以外はごみ箱へ移せません")
            << path;
}

// Wine's shell cannot recycle, so there this shows that nothing falls back to deleting.
TEST(RecycleBin, AFileIsGoneOnlyWhenTheMoveSucceeded) {
    const test::ScratchFolder folder;
    const Result<void> moved = recycle_file(folder.write("a.mp4", "video"));
    EXPECT_EQ(folder.files().empty(), moved.has_value()) << test::error_of(moved);
}

/// The item of the Recycle Bin that shows the name, if there is one; the shell may hide the extension.
ComPtr<IShellItem> find_in_recycle_bin(const std::wstring& stem) {
    ComPtr<IShellItem> bin;
    ComPtr<IEnumShellItems> items;
    if (FAILED(::SHGetKnownFolderItem(FOLDERID_RecycleBinFolder, KF_FLAG_DEFAULT, nullptr,
                                      __uuidof(IShellItem), bin.put_void())) ||
        FAILED(bin->BindToHandler(nullptr, BHID_EnumItems, __uuidof(IEnumShellItems), items.put_void())))
        return {};
    for (ComPtr<IShellItem> item; items->Next(1, item.put(), nullptr) == S_OK;) {
        wchar_t* name = nullptr;
        if (FAILED(item->GetDisplayName(SIGDN_NORMALDISPLAY, &name)))
            continue;
        const bool found = std::wstring_view(name).starts_with(stem);
        ::CoTaskMemFree(name);
        if (found)
            return item;
    }
    return {};
}

/// Removes the test's file from the Recycle Bin for good.
void empty_out(const ComPtr<IShellItem>& item) {
    ComPtr<IFileOperation> operation;
    if (SUCCEEDED(::CoCreateInstance(CLSID_FileOperation, nullptr, CLSCTX_INPROC_SERVER,
                                     __uuidof(IFileOperation), operation.put_void())) &&
        SUCCEEDED(operation->SetOperationFlags(FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI)) &&
        SUCCEEDED(operation->DeleteItem(item.get(), nullptr)))
        operation->PerformOperations();
}

// Where the shell has a Recycle Bin to look into, a recycled file leaves its folder and turns up there;
// where it has none, recycling fails and the file stays.
TEST(RecycleBin, ARecycledFileTurnsUpInTheRecycleBinWhereTheShellHasOne) {
    const test::ScratchFolder folder;
    const std::string stem = fmt::format("kivra-check-{}", ::GetTickCount64());
    const Result<void> moved = recycle_file(folder.write(stem + ".mp4", "video"));
    if (!test::branch_on("recycle-bin", test::recycle_bin())) {
        EXPECT_FALSE(moved);
        EXPECT_EQ(folder.files().size(), 1U);
        return;
    }
    ASSERT_TRUE(moved) << test::error_of(moved);
    EXPECT_TRUE(folder.files().empty());
    const ComApartment apartment(COINIT_APARTMENTTHREADED);
    const ComPtr<IShellItem> recycled = find_in_recycle_bin(widen(stem));
    ASSERT_TRUE(recycled);
    empty_out(recycled);
}

TEST(RecycleBin, TheSinkAbortsAPermanentDeletion) {
    const auto sink = ComPtr<RecycleProgressSink>::adopt(new RecycleProgressSink);
    EXPECT_EQ(sink->PreDeleteItem(0, nullptr), E_ABORT);
    EXPECT_EQ(sink->PreDeleteItem(TSF_DELETE_RECYCLE_IF_POSSIBLE, nullptr), S_OK);
    EXPECT_EQ(sink->PostDeleteItem(0, nullptr, E_ACCESSDENIED, nullptr), E_ACCESSDENIED);
    EXPECT_EQ(sink->PostDeleteItem(0, nullptr, S_OK, nullptr), E_ABORT);
    EXPECT_FALSE(sink->recycle_succeeded());
    EXPECT_FALSE(sink->folder_in_bin());
}

// The Recycle Bin's folder is flushed before the save folder, so the sink has to know where the file went.
TEST(RecycleBin, TheSinkKeepsTheFolderThatTheFileWentTo) {
    const test::ScratchFolder bin;
    const Path moved = bin.write("$R0001.mp4", "video");
    const ComApartment apartment(COINIT_APARTMENTTHREADED);
    ComPtr<IShellItem> item;
    ASSERT_EQ(::SHCreateItemFromParsingName(moved.c_str(), nullptr, __uuidof(IShellItem), item.put_void()),
              S_OK);

    const auto sink = ComPtr<RecycleProgressSink>::adopt(new RecycleProgressSink);
    EXPECT_EQ(sink->PostDeleteItem(TSF_DELETE_RECYCLE_IF_POSSIBLE, nullptr, S_OK, item.get()), S_OK);
    EXPECT_TRUE(sink->recycle_succeeded());
    ASSERT_TRUE(sink->folder_in_bin());
    EXPECT_EQ(test::must(canonical_path(*sink->folder_in_bin())), test::must(canonical_path(bin.path())));
}

} // namespace
} // namespace quorvine::platform
