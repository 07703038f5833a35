#include "platform/files.hpp"
#include "platform/windows/encoder/video_stream.hpp"
#include "platform/windows/media_foundation.hpp"
#include "recorder/video_lock.hpp"
#include "support/testing.hpp"

#include <mfapi.h>

namespace quorvine::platform {
namespace {

using namespace std::chrono_literals;
using test::must;

/// Takes the end of one asynchronous write, as the sink writer does on a work queue of its own.
class WriteEnd final : public ComObject<IMFAsyncCallback> {
public:
    explicit WriteEnd(IMFByteStream* stream)
        : stream_(stream), ended_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

    HRESULT STDMETHODCALLTYPE GetParameters(DWORD*, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(IMFAsyncResult* result) override {
        status = stream_->EndWrite(result, &written);
        ::SetEvent(ended_.get());
        return S_OK;
    }

    bool wait() const { return ::WaitForSingleObject(ended_.get(), 60'000) == WAIT_OBJECT_0; }

    HRESULT status = E_PENDING;
    ULONG written = 0;

private:
    IMFByteStream* stream_;
    Handle ended_;
};

HRESULT write(IMFByteStream* stream, std::string_view bytes) {
    ULONG written = 0;
    const HRESULT status = stream->Write(reinterpret_cast<const BYTE*>(bytes.data()),
                                         static_cast<ULONG>(bytes.size()), &written);
    return SUCCEEDED(status) && written != bytes.size() ? E_FAIL : status;
}

HRESULT write_asynchronously(IMFByteStream* stream, std::string_view bytes) {
    const auto end = ComPtr<WriteEnd>::adopt(new WriteEnd(stream));
    const HRESULT begun = stream->BeginWrite(reinterpret_cast<const BYTE*>(bytes.data()),
                                             static_cast<ULONG>(bytes.size()), end.get(), nullptr);
    if (FAILED(begun))
        return begun;
    if (!end->wait())
        return E_PENDING;
    return SUCCEEDED(end->status) && end->written != bytes.size() ? E_FAIL : end->status;
}

std::string read_from(IMFByteStream* stream, QWORD position, ULONG size) {
    std::string bytes(size, '\0');
    ULONG read = 0;
    if (FAILED(stream->SetCurrentPosition(position)) ||
        FAILED(stream->Read(reinterpret_cast<BYTE*>(bytes.data()), size, &read)))
        return "(unread)";
    bytes.resize(read);
    return bytes;
}

QWORD length_of(IMFByteStream* stream) {
    QWORD length = 0;
    return SUCCEEDED(stream->GetLength(&length)) ? length : ~QWORD{0};
}

/// The handles that the video's own writer would have, had Media Foundation opened the file: its writer
/// shares nothing on Windows, and reading alone under Wine.
std::vector<HRESULT> own_writers_beside(const Path& video) {
    std::vector<HRESULT> answers;
    for (const DWORD flags : {MF_FILEFLAGS_NONE, MF_FILEFLAGS_ALLOW_WRITE_SHARING}) {
        ComPtr<IMFByteStream> opened;
        answers.push_back(::MFCreateFile(MF_ACCESSMODE_WRITE, MF_OPENMODE_FAIL_IF_NOT_EXIST,
                                         static_cast<MF_FILE_FLAGS>(flags), long_path(video).c_str(),
                                         opened.put()));
    }
    for (const DWORD sharing : {DWORD{0}, DWORD{FILE_SHARE_READ}}) {
        const Handle opened(::CreateFileW(long_path(video).c_str(), GENERIC_WRITE, sharing, nullptr,
                                          OPEN_EXISTING, 0, nullptr));
        answers.push_back(opened ? S_OK : HRESULT_FROM_WIN32(::GetLastError()));
    }
    return answers;
}

// The engine makes the growing video and locks it before the recorder starts, and the encoder writes it
// through a stream of ours over a handle of its own, which lets every other handle of the recording be
// open beside it: the lock, the periodic flushes by the video's name, the final flush through the lock,
// another start's question for the lock and a reader, and the rename to the final name while the lock is
// still held. A writer that Media Foundation opened would be refused beside the lock, and would refuse
// each of the others.
TEST(VideoHandles, TheEncodersStreamWritesTheLockedVideoBesideEveryOtherHandleOfTheRecording) {
    const MediaFoundation media;
    ASSERT_EQ(media.result(), S_OK);
    const test::ScratchFolder folder;
    const Path video = folder / "match.recording.mp4";
    std::optional<recorder::VideoLock> lock = must(recorder::VideoLock::create(video));
    const HRESULT refused = HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION);
    EXPECT_EQ(own_writers_beside(video), std::vector(4, refused));

    ComPtr<IMFByteStream> stream = must(open_video_stream(video, true));
    DWORD capabilities = 0;
    ASSERT_EQ(stream->GetCapabilities(&capabilities), S_OK);
    EXPECT_EQ(capabilities & (MFBYTESTREAM_IS_WRITABLE | MFBYTESTREAM_IS_SEEKABLE),
              DWORD{MFBYTESTREAM_IS_WRITABLE | MFBYTESTREAM_IS_SEEKABLE});
    // A box whose size is written once its content is known, as the muxer writes a fragment.
    ASSERT_EQ(write(stream.get(), "....ftypisom"), S_OK);
    ASSERT_EQ(write_asynchronously(stream.get(), "....moof"), S_OK);
    QWORD position = 0;
    ASSERT_EQ(stream->Seek(msoBegin, 0, 0, &position), S_OK);
    ASSERT_EQ(write(stream.get(), std::string("\0\0\0\x0c", 4)), S_OK);
    ASSERT_EQ(stream->Seek(msoCurrent, 8, 0, &position), S_OK);
    EXPECT_EQ(position, 12U);
    ASSERT_EQ(write_asynchronously(stream.get(), std::string("\0\0\0\x08", 4)), S_OK);
    const std::string content =
        std::string("\0\0\0\x0c", 4) + "ftypisom" + std::string("\0\0\0\x08", 4) + "moof";
    EXPECT_EQ(length_of(stream.get()), content.size());
    EXPECT_EQ(read_from(stream.get(), 0, 64), content);

    EXPECT_TRUE(sync_file(video)) << test::error_of(sync_file(video));
    EXPECT_TRUE(lock->file().sync()) << test::error_of(lock->file().sync());
    EXPECT_EQ(test::output_of(test::built_program("puppet"), {"lock", to_utf8(video)}),
              "held by another|" + content);
    EXPECT_EQ(own_writers_beside(video), std::vector(4, refused));

    ASSERT_EQ(stream->Close(), S_OK);
    EXPECT_NE(write(stream.get(), "late"), S_OK);
    stream = {};
    const Path final_video = folder / "match.mp4";
    EXPECT_TRUE(rename_durably(video, final_video));
    lock.reset();
    EXPECT_EQ(folder.files(), std::vector<std::string>{"match.mp4"});
    EXPECT_EQ(folder.read("match.mp4"), content);
}

// A video that the engine made is opened as it is, never made anew, which would leave the lock on a file
// without the name; one that the recorder makes for itself replaces whatever had the name. A stream that
// is still open, should the sink writer keep it past the recording, lets the video take its final name.
TEST(VideoHandles, AMadeVideoIsOpenedAsItIsAndAnyOtherIsMadeAnew) {
    struct Case {
        bool made;
        std::optional<std::string> before;
        std::string opened;
        std::optional<std::string> after;
    };
    const Case cases[] = {
        {.made = true, .before = "kept", .opened = "(no error)", .after = "kept"},
        {.made = true, .before = std::nullopt, .opened = "0x80070002 ", .after = std::nullopt},
        {.made = false, .before = "older", .opened = "(no error)", .after = ""},
        {.made = false, .before = std::nullopt, .opened = "(no error)", .after = ""},
    };
    for (const Case& tried : cases) {
        const test::ScratchFolder folder;
        const Path video = folder / "match.recording.mp4";
        if (tried.before)
            folder.write("match.recording.mp4", *tried.before);
        const FileId id = tried.before ? must(file_info(video)).id : FileId{};
        const Result<ComPtr<IMFByteStream>> stream = open_video_stream(video, tried.made);
        EXPECT_THAT(test::error_of(stream), testing::StartsWith(tried.opened)) << tried.made;
        EXPECT_EQ(read_file(video).value_or("(missing)"), tried.after.value_or("(missing)")) << tried.made;
        if (tried.made && tried.before) {
            EXPECT_EQ(must(file_info(video)).id, id);
        }
        if (stream) {
            EXPECT_TRUE(rename_durably(video, folder / "match.mp4"));
            EXPECT_EQ(folder.files(), std::vector<std::string>{"match.mp4"});
        }
    }
}

// A place before the file's start or beyond what a file can hold is refused, and the stream stays where it
// was, rather than wrapping round to write at a position that nobody asked for.
TEST(VideoHandles, APlaceOutsideWhatAFileCanHoldIsRefused) {
    const test::ScratchFolder folder;
    const ComPtr<IMFByteStream> stream = must(open_video_stream(folder / "match.recording.mp4", false));
    ASSERT_EQ(write(stream.get(), "ftyp"), S_OK);
    constexpr LONGLONG most = std::numeric_limits<LONGLONG>::max();
    const std::pair<MFBYTESTREAM_SEEK_ORIGIN, LONGLONG> seeks[] = {
        {msoBegin, -1}, {msoCurrent, -5}, {msoCurrent, most - 3}, {msoCurrent, most}};
    for (const auto& [origin, offset] : seeks) {
        QWORD position = 99;
        EXPECT_EQ(stream->Seek(origin, offset, 0, &position), E_INVALIDARG) << offset;
        EXPECT_EQ(position, 99U) << offset;
    }
    EXPECT_EQ(stream->SetCurrentPosition(QWORD{1} << 63), E_INVALIDARG);
    EXPECT_EQ(stream->SetLength(QWORD{1} << 63), E_INVALIDARG);
    QWORD position = 0;
    EXPECT_EQ(stream->GetCurrentPosition(&position), S_OK);
    EXPECT_EQ(position, 4U);
    EXPECT_EQ(length_of(stream.get()), 4U);
    EXPECT_EQ(stream->Seek(msoCurrent, -4, 0, &position), S_OK);
    EXPECT_EQ(position, 0U);
}

} // namespace
} // namespace quorvine::platform
