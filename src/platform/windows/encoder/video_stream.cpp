/*
 * Implements a Media Foundation byte stream over a Win32 file handle. The handle and the stream's
 * position sit together behind one lock, and on_open takes it for each operation on the file,
 * refusing once the stream is closed. Reads and writes pass the position explicitly and advance it
 * by what was moved. The asynchronous calls do the same work at once, then pass the status and
 * byte count through complete to the callback, whose End call fetches them with finish.
 */
#include "platform/windows/encoder/video_stream.hpp"

#include "base/guarded.hpp"
#include "platform/windows/win32.hpp"

#include <mfapi.h>
#include <mferror.h>

#include <limits>

namespace quorvine::platform {
namespace {

// Call this directly after the failed call, since another system call may overwrite the thread's
// last error.
HRESULT last_error() {
    return HRESULT_FROM_WIN32(::GetLastError());
}

// Splits the offset into its two halves: 0x100000005 gives OffsetHigh 1 and Offset 5.
OVERLAPPED at_offset(QWORD offset) {
    OVERLAPPED position{};
    position.Offset = static_cast<DWORD>(offset);
    position.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return position;
}

/// What an asynchronous read or write moved, for its `End` call to give back.
class Transferred final : public ComObject<IUnknown> {
public:
    explicit Transferred(ULONG bytes) : bytes(bytes) {}

    const ULONG bytes;
};

/// The work is done before the call returns; the callback still comes on a work queue, as the caller
/// of an asynchronous call expects.
HRESULT complete(HRESULT status, ULONG bytes, IMFAsyncCallback* callback, IUnknown* state) {
    // The byte count travels as the result's object and the status inside the result. A failed
    // read or write is therefore reported by the End call, while the Begin call fails only if the
    // callback cannot be created or queued.
    const auto transferred = ComPtr<Transferred>::adopt(new Transferred(bytes));
    ComPtr<IMFAsyncResult> result;
    if (const HRESULT created = ::MFCreateAsyncResult(transferred.get(), callback, state, result.put());
        FAILED(created))
        return created;
    result->SetStatus(status);
    return ::MFInvokeCallback(result.get());
}

// The count is filled in even when the returned status is a failure, so a partial transfer stays
// visible.
HRESULT finish(IMFAsyncResult* result, ULONG* bytes) {
    if (!result || !bytes)
        return E_POINTER;
    ComPtr<IUnknown> object;
    if (FAILED(result->GetObject(object.put())) || !object)
        return E_INVALIDARG;
    // Only a result of `complete` comes back here.
    *bytes = static_cast<Transferred*>(object.get())->bytes;
    return result->GetStatus();
}

// The position is the stream's own, starting at 0, and does not depend on the file pointer of the
// handle.
struct OpenFile {
    Handle file;
    QWORD position = 0;
};

class VideoStream final : public ComObject<IMFByteStream> {
public:
    explicit VideoStream(Handle file) : open_(OpenFile{.file = std::move(file)}) {}

    HRESULT STDMETHODCALLTYPE GetCapabilities(DWORD* capabilities) override {
        if (!capabilities)
            return E_POINTER;
        *capabilities = MFBYTESTREAM_IS_READABLE | MFBYTESTREAM_IS_WRITABLE | MFBYTESTREAM_IS_SEEKABLE;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE GetLength(QWORD* length) override {
        if (!length)
            return E_POINTER;
        return on_open([&](OpenFile& open) { return length_of(open, *length); });
    }

    HRESULT STDMETHODCALLTYPE SetLength(QWORD length) override {
        return on_open([&](OpenFile& open) {
            FILE_END_OF_FILE_INFO end{};
            // A length beyond what a file can hold reads as negative, which the system refuses.
            end.EndOfFile.QuadPart = static_cast<LONGLONG>(length);
            return ::SetFileInformationByHandle(open.file.get(), FileEndOfFileInfo, &end, sizeof end)
                       ? S_OK
                       : last_error();
        });
    }

    HRESULT STDMETHODCALLTYPE GetCurrentPosition(QWORD* position) override {
        if (!position)
            return E_POINTER;
        return on_open([&](OpenFile& open) {
            *position = open.position;
            return S_OK;
        });
    }

    HRESULT STDMETHODCALLTYPE SetCurrentPosition(QWORD position) override {
        // A position beyond the signed range turns negative in the cast, and Seek refuses it with
        // E_INVALIDARG.
        return Seek(msoBegin, static_cast<LONGLONG>(position), 0, nullptr);
    }

    HRESULT STDMETHODCALLTYPE IsEndOfStream(BOOL* at_end) override {
        if (!at_end)
            return E_POINTER;
        return on_open([&](OpenFile& open) {
            // If the length cannot be read, it stays 0 and the stream counts as ended, but the
            // failure is still returned.
            QWORD length = 0;
            const HRESULT measured = length_of(open, length);
            *at_end = open.position >= length;
            return measured;
        });
    }

    HRESULT STDMETHODCALLTYPE Read(BYTE* bytes, ULONG size, ULONG* read) override {
        if (!bytes || !read)
            return E_POINTER;
        return on_open([&](OpenFile& open) { return read_at_position(open, bytes, size, *read); });
    }

    HRESULT STDMETHODCALLTYPE BeginRead(BYTE* bytes, ULONG size, IMFAsyncCallback* callback,
                                        IUnknown* state) override {
        // This starts at zero because Read returns without touching it when the buffer is null or
        // the stream is closed, and complete passes it on regardless.
        ULONG read = 0;
        const HRESULT status = Read(bytes, size, &read);
        return complete(status, read, callback, state);
    }

    HRESULT STDMETHODCALLTYPE EndRead(IMFAsyncResult* result, ULONG* read) override {
        return finish(result, read);
    }

    HRESULT STDMETHODCALLTYPE Write(const BYTE* bytes, ULONG size, ULONG* written) override {
        if (!bytes || !written)
            return E_POINTER;
        return on_open([&](OpenFile& open) { return write_at_position(open, bytes, size, *written); });
    }

    HRESULT STDMETHODCALLTYPE BeginWrite(const BYTE* bytes, ULONG size, IMFAsyncCallback* callback,
                                         IUnknown* state) override {
        ULONG written = 0;
        const HRESULT status = Write(bytes, size, &written);
        return complete(status, written, callback, state);
    }

    HRESULT STDMETHODCALLTYPE EndWrite(IMFAsyncResult* result, ULONG* written) override {
        return finish(result, written);
    }

    HRESULT STDMETHODCALLTYPE Seek(MFBYTESTREAM_SEEK_ORIGIN origin, LONGLONG offset, DWORD,
                                   QWORD* position) override {
        return on_open([&](OpenFile& open) {
            // Any origin other than msoCurrent counts from the start of the file.
            const LONGLONG from = origin == msoCurrent ? static_cast<LONGLONG>(open.position) : 0;
            // Since from is not negative, neither side of the test can overflow. At position 100,
            // an offset of -100 leads to 0 and -101 is refused. The end of the file is no limit: a
            // position beyond it is accepted.
            if (offset < -from || offset > std::numeric_limits<LONGLONG>::max() - from)
                return E_INVALIDARG;
            open.position = static_cast<QWORD>(from + offset);
            if (position)
                *position = open.position;
            return S_OK;
        });
    }

    // Each write reaches the system before it returns; the disk is the recorder's to ask for.
    HRESULT STDMETHODCALLTYPE Flush() override {
        return on_open([](OpenFile&) { return S_OK; });
    }

    HRESULT STDMETHODCALLTYPE Close() override {
        // The empty handle is what on_open tests for, so later operations on the file return
        // MF_E_SHUTDOWN. Closing again still succeeds. Taking the lock makes this wait for an
        // operation in progress.
        open_.lock()->file = Handle();
        return S_OK;
    }

private:
    // The lock is held for the whole step, so that the transfer and the change of position cannot
    // interleave with another thread's. A step must not call a public method that comes back here,
    // as it would ask for the same lock again.
    template <class Step>
    HRESULT on_open(Step step) {
        const auto open = open_.lock();
        if (!open->file)
            return MF_E_SHUTDOWN;
        return step(*open);
    }

    static HRESULT length_of(const OpenFile& open, QWORD& length) {
        LARGE_INTEGER size{};
        if (!::GetFileSizeEx(open.file.get(), &size))
            return last_error();
        length = static_cast<QWORD>(size.QuadPart);
        return S_OK;
    }

    static HRESULT read_at_position(OpenFile& open, BYTE* bytes, ULONG size, ULONG& read) {
        read = 0;
        while (read < size) {
            OVERLAPPED position = at_offset(open.position);
            DWORD count = 0;
            // With an explicit offset, reading at the end of the file fails with ERROR_HANDLE_EOF;
            // this is an ordinary end, not an error. Asked for 100 bytes with 30 left, the loop
            // reads 30, then gets 0 and returns S_OK with a count of 30.
            if (!::ReadFile(open.file.get(), bytes + read, size - read, &count, &position) &&
                ::GetLastError() != ERROR_HANDLE_EOF)
                return last_error();
            if (count == 0)
                break;
            read += count;
            open.position += count;
        }
        return S_OK;
    }

    static HRESULT write_at_position(OpenFile& open, const BYTE* bytes, ULONG size, ULONG& written) {
        written = 0;
        while (written < size) {
            OVERLAPPED position = at_offset(open.position);
            DWORD count = 0;
            if (!::WriteFile(open.file.get(), bytes + written, size - written, &count, &position))
                return last_error();
            // A write that succeeds without moving anything would repeat forever, so it becomes an
            // error. The bytes written before it stay counted, and the position stays after them.
            if (count == 0)
                return HRESULT_FROM_WIN32(ERROR_WRITE_FAULT);
            written += count;
            open.position += count;
        }
        return S_OK;
    }

    Guarded<OpenFile> open_;
};

} // namespace

// For a made video, a missing file is an error instead of a new file, and existing content is
// kept; otherwise the content of an existing file is discarded.
Result<ComPtr<IMFByteStream>> open_video_stream(const Path& video, bool made) {
    // A video made anew in place of the made one would leave its lock on a file without the name.
    Handle file(::CreateFileW(long_path(video).c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              made ? OPEN_EXISTING : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        TRY(check_hresult(last_error()));
    return ComPtr<IMFByteStream>::adopt(new VideoStream(std::move(file)));
}

} // namespace quorvine::platform
