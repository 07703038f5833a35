#include "support/windows/system_features.hpp"

#include "support/windows/recognizer_languages.hpp"

#include "platform/windows/media_foundation.hpp"
#include "platform/windows/winrt.hpp"

#include <d3d11.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <mfapi.h>
#include <mfidl.h>
#include <shlobj.h>

#include <algorithm>
#include <cwctype>
#include <iostream>

namespace quorvine::test {

using platform::ComApartment;
using platform::ComPtr;
using platform::HString;

namespace {

std::string code_of(HRESULT result) {
    return fmt::format("0x{:08X}", static_cast<std::uint32_t>(result));
}

Feature answer(HRESULT result, std::string_view call) {
    return {SUCCEEDED(result), fmt::format("{}: {}", call, code_of(result))};
}

/// One field of a line of tab-separated values.
std::string field(std::string_view text) {
    std::string clean(text);
    std::ranges::replace_if(
        clean, [](char unit) { return unit == '\t' || unit == '\n' || unit == '\r'; }, ' ');
    return clean;
}

/// Test programs run from bin/, and the folder above gathers what they all report.
std::wstring branches_file() {
    std::wstring program(32768, L'\0');
    program.resize(::GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size())));
    std::wstring folder = program.substr(0, program.find_last_of(L'\\'));
    folder = folder.substr(0, folder.find_last_of(L'\\'));
    return folder + L"\\branches.tsv";
}

} // namespace

void report_branch(std::string_view feature, bool present, std::string_view why) {
    const std::string_view branch = present ? "present" : "absent";
    std::cout << fmt::format("branch: {}: {} ({})\n", feature, branch, why) << std::flush;
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const std::string name =
        test ? fmt::format("{}.{}", test->test_suite_name(), test->name()) : std::string("(no test)");
    const std::string line = fmt::format("{}\t{}\t{}\t{}\n", field(feature), branch, field(name), field(why));
    // A handle that may only append writes at the end, and the lock keeps two appends from choosing the
    // same end: Windows takes care of that by itself, Wine does not.
    const HANDLE file = ::CreateFileW(branches_file().c_str(), GENERIC_READ | FILE_APPEND_DATA,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    OVERLAPPED whole{};
    DWORD written = 0;
    const bool locked = file != INVALID_HANDLE_VALUE &&
                        ::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole);
    const bool appended =
        locked && ::WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) &&
        written == line.size();
    if (locked)
        ::UnlockFileEx(file, 0, MAXDWORD, MAXDWORD, &whole);
    if (file != INVALID_HANDLE_VALUE)
        ::CloseHandle(file);
    EXPECT_TRUE(appended) << "branches.tsv: " << ::GetLastError();
}

bool branch_on(std::string_view feature, const Feature& answer) {
    report_branch(feature, answer.present, answer.why);
    return answer.present;
}

Feature runtime_class(std::wstring_view name) {
    const ComApartment apartment;
    if (FAILED(apartment.result_in_any_model()))
        return answer(apartment.result_in_any_model(), "CoInitializeEx");
    ComPtr<IInspectable> factory;
    return answer(::RoGetActivationFactory(HString(name).get(), __uuidof(IInspectable), factory.put_void()),
                  fmt::format("RoGetActivationFactory {}", platform::narrow(name)));
}

Feature hardware_direct3d() {
    ComPtr<ID3D11Device> device;
    return answer(::D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr,
                                      D3D11_CREATE_DEVICE_BGRA_SUPPORT, nullptr, 0, D3D11_SDK_VERSION,
                                      device.put(), nullptr, nullptr),
                  "D3D11CreateDevice with a hardware driver");
}

Feature direct3d_interop() {
    const bool exported =
        ::GetProcAddress(::GetModuleHandleW(L"d3d11.dll"), "CreateDirect3D11DeviceFromDXGIDevice") != nullptr;
    return {exported, fmt::format("d3d11.dll {} CreateDirect3D11DeviceFromDXGIDevice",
                                  exported ? "exports" : "does not export")};
}

Feature graphics_capture() {
    const Feature capture = runtime_class(L"Windows.Graphics.Capture.GraphicsCaptureItem");
    const Feature adapter = hardware_direct3d();
    const Feature interop = direct3d_interop();
    return {capture.present && adapter.present && interop.present,
            fmt::format("{}; {}; {}", capture.why, adapter.why, interop.why)};
}

Feature h264_encoder() {
    const platform::MediaFoundation media;
    if (FAILED(media.result()))
        return answer(media.result(), "MFStartup");
    const MFT_REGISTER_TYPE_INFO output{MFMediaType_Video, MFVideoFormat_H264};
    IMFActivate** found = nullptr;
    UINT32 count = 0;
    const HRESULT listed =
        ::MFTEnumEx(MFT_CATEGORY_VIDEO_ENCODER, MFT_ENUM_FLAG_ALL, nullptr, &output, &found, &count);
    for (UINT32 index = 0; index < count; ++index)
        found[index]->Release();
    ::CoTaskMemFree(found);
    return {SUCCEEDED(listed) && count > 0,
            fmt::format("MFTEnumEx lists {} H.264 encoders: {}", count, code_of(listed))};
}

unsigned windows_build() {
    using GetVersion = LONG WINAPI(OSVERSIONINFOW*);
    auto* get_version = platform::find_export<GetVersion>(::GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion");
    OSVERSIONINFOW version{.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW)};
    return get_version && get_version(&version) == 0 ? version.dwBuildNumber : 0;
}

Feature process_loopback() {
    const unsigned build = windows_build();
    return {build >= 20348, fmt::format("Windows build {}, documented from 20348", build)};
}

std::vector<std::wstring> ocr_languages() {
    const ComApartment apartment;
    ComPtr<probe::IOcrEngineLanguages> statics;
    ComPtr<probe::ILanguages> languages;
    UINT32 count = 0;
    std::vector<std::wstring> tags;
    if (FAILED(apartment.result_in_any_model()) ||
        FAILED(platform::get_activation_factory(L"Windows.Media.Ocr.OcrEngine", statics)) ||
        FAILED(statics->get_AvailableRecognizerLanguages(languages.put())) ||
        FAILED(languages->get_Size(&count)))
        return tags;
    for (UINT32 index = 0; index < count; ++index) {
        ComPtr<probe::ILanguage> language;
        HString tag;
        if (SUCCEEDED(languages->GetAt(index, language.put())) &&
            SUCCEEDED(language->get_LanguageTag(tag.put()))) {
            UINT32 length = 0;
            const wchar_t* units = ::WindowsGetStringRawBuffer(tag.get(), &length);
            tags.emplace_back(units, length);
        }
    }
    return tags;
}

namespace {

std::wstring lower(std::wstring_view text) {
    std::wstring lowered(text);
    std::ranges::transform(lowered, lowered.begin(), [](wchar_t unit) { return std::towlower(unit); });
    return lowered;
}

/// "ja-JP" stands for the language, whatever region the system names; others for themselves.
bool names_language(std::wstring_view installed, std::wstring_view wanted) {
    const std::wstring have = lower(installed), want = lower(wanted);
    if (want.starts_with(L"ja"))
        return have == L"ja" || have.starts_with(L"ja-");
    return have == want;
}

} // namespace

Feature ocr_language(std::wstring_view tag) {
    const std::vector<std::wstring> tags = ocr_languages();
    std::string listed;
    for (const std::wstring& each : tags)
        listed += (listed.empty() ? "" : " ") + platform::narrow(each);
    return {std::ranges::any_of(tags, [&](const std::wstring& each) { return names_language(each, tag); }),
            fmt::format("AvailableRecognizerLanguages: {}", listed.empty() ? "none" : listed)};
}

Feature recycle_bin() {
    const ComApartment apartment(COINIT_APARTMENTTHREADED);
    ComPtr<IShellItem> bin;
    ComPtr<IEnumShellItems> items;
    if (FAILED(apartment.result_in_any_model()))
        return answer(apartment.result_in_any_model(), "CoInitializeEx");
    const HRESULT found = ::SHGetKnownFolderItem(FOLDERID_RecycleBinFolder, KF_FLAG_DEFAULT, nullptr,
                                                 __uuidof(IShellItem), bin.put_void());
    if (FAILED(found))
        return answer(found, "SHGetKnownFolderItem of the Recycle Bin");
    return answer(bin->BindToHandler(nullptr, BHID_EnumItems, __uuidof(IEnumShellItems), items.put_void()),
                  "listing the Recycle Bin");
}

namespace {

/// The runtime's folders are named by its version, four numbers.
bool names_a_version(std::wstring_view name) {
    int numbers = 0;
    for (std::size_t at = 0; at <= name.size(); ++numbers) {
        const std::size_t dot = std::min(name.find(L'.', at), name.size());
        const std::wstring_view number = name.substr(at, dot - at);
        if (number.empty() ||
            !std::ranges::all_of(number, [](wchar_t unit) { return unit >= L'0' && unit <= L'9'; }))
            return false;
        at = dot + 1;
    }
    return numbers == 4;
}

std::wstring known_folder(const KNOWNFOLDERID& id) {
    wchar_t* path = nullptr;
    std::wstring folder;
    if (SUCCEEDED(::SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path)))
        folder = path;
    ::CoTaskMemFree(path);
    return folder;
}

/// The browser program of a version of the runtime in `base`\Microsoft\EdgeWebView\Application.
std::optional<std::wstring> runtime_program_in(const std::wstring& base) {
    const std::wstring application = base + LR"(\Microsoft\EdgeWebView\Application\)";
    WIN32_FIND_DATAW entry{};
    const HANDLE search = ::FindFirstFileW((application + L"*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::optional<std::wstring> found;
    do {
        const std::wstring program = application + entry.cFileName + L"\\msedgewebview2.exe";
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && names_a_version(entry.cFileName) &&
            ::GetFileAttributesW(program.c_str()) != INVALID_FILE_ATTRIBUTES)
            found = program;
    } while (!found && ::FindNextFileW(search, &entry));
    ::FindClose(search);
    return found;
}

} // namespace

Feature webview2_runtime() {
    std::string looked;
    for (const KNOWNFOLDERID* id : {&FOLDERID_ProgramFilesX86, &FOLDERID_LocalAppData}) {
        const std::wstring base = known_folder(*id);
        if (base.empty())
            continue;
        if (const std::optional<std::wstring> program = runtime_program_in(base))
            return {true, platform::narrow(*program)};
        looked += (looked.empty() ? "" : ", ") + platform::narrow(base);
    }
    return {false, fmt::format("no version of msedgewebview2.exe under {}", looked)};
}

} // namespace quorvine::test
