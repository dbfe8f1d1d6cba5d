// Windows: device names are written into; a file is blocked only by a
// handle that refuses delete sharing; long paths go through Qt's \\?\ names.

#include "reportfile.h"
#include "reportfile_platform.h"

#include "systemerror.h"

#include <QDir>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <windows.h>

namespace velmora
{

// Windows has no file size signal: a write past a limit just fails.
void IgnoreFileSizeSignal() {}

namespace reportfile
{

const CreateErrorCodes kCreateErrorCodes = {
    .noPermission = ERROR_ACCESS_DENIED,
    .isFolder = ERROR_ACCESS_DENIED,
    .noFolder = ERROR_PATH_NOT_FOUND,
    .folderIsFile = ERROR_PATH_NOT_FOUND,
    .linkLoop = ERROR_CANT_RESOLVE_FILENAME,
};

// Qt opens and renames absolute paths with the \\?\ prefix, which lifts
// MAX_PATH; what is too long is a single name, and creating the file says so.
bool PathTooLong(const QString&)
{
    return false;
}

namespace
{

std::wstring NativePath(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

// An absolute path with the \\?\ prefix Qt opens files with, so a path past
// MAX_PATH is asked about as it will be written.
std::wstring LongPath(const QString& absolutePath)
{
    const std::wstring native = NativePath(absolutePath);
    if (native.starts_with(L"\\\\"))
        return L"\\\\?\\UNC\\" + native.substr(2);
    return L"\\\\?\\" + native;
}

// Windows turns a device name in any folder (NUL, CON, COM1, LPT1, and with
// an extension where the system still does) into the device's own path,
// \\.\NAME; which names count differs between Windows versions, so the
// system's answer decides.
std::optional<std::wstring> DevicePath(const QString& target)
{
    const std::wstring native = NativePath(target);
    const DWORD length = ::GetFullPathNameW(native.c_str(), 0, nullptr, nullptr);
    if (length == 0)
        return std::nullopt;
    std::wstring full(length, L'\0');
    const DWORD written = ::GetFullPathNameW(native.c_str(), length, full.data(), nullptr);
    if (written == 0 || written >= length)
        return std::nullopt;
    full.resize(written);
    if (full.rfind(L"\\\\.\\", 0) != 0)
        return std::nullopt;
    return full;
}

} // namespace

bool WriteIfDevice(const QString& fullPath, const QString& target, const std::string& bytes)
{
    const std::optional<std::wstring> device = DevicePath(target);
    if (!device)
        return false;
    const HANDLE handle =
        ::CreateFileW(device->c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        ThrowCreateError(fullPath, SystemErrorText(static_cast<int>(::GetLastError())));
    DWORD written = 0;
    const auto size = static_cast<DWORD>(bytes.size());
    const bool ok = size == 0 ||
                    (::WriteFile(handle, bytes.data(), size, &written, nullptr) && written == size);
    ::CloseHandle(handle);
    if (!ok)
        ThrowWriteError();
    return true;
}

// The save renames a temporary file over the old one, which needs the old
// file opened for deletion. Asked exactly that way, sharing everything, so
// the handles of a virus scanner, the search indexer, a sync client or
// Explorer's preview (which share delete access) do not block the save; a
// program that holds the file without delete sharing does, and is reported
// before anything is written rather than by a rename failing after it.
std::optional<int> ReplaceBlocked(const QString& target)
{
    const HANDLE file = ::CreateFileW(LongPath(target).c_str(), DELETE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return static_cast<int>(::GetLastError());
    ::CloseHandle(file);
    return std::nullopt;
}

namespace
{

// SetFileInformationByHandle's rename with flags (Windows 10 1607 and later;
// the SDK names need a newer _WIN32_WINNT than Qt's).
constexpr auto kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
constexpr DWORD kRenameReplaceIfExists = 0x1;
constexpr DWORD kRenamePosixSemantics = 0x2;

// The rename with POSIX semantics, of the open new file: the old file's name
// is taken over at once, even while other programs hold the old file open
// sharing its deletion. MoveFileEx refuses that (ERROR_ACCESS_DENIED).
bool PosixRenameOver(HANDLE file, const std::wstring& to)
{
    const auto nameBytes = static_cast<DWORD>(to.size() * sizeof(wchar_t));
    std::vector<std::byte> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    const DWORD flags = kRenameReplaceIfExists | kRenamePosixSemantics;
    std::memcpy(buffer.data(), &flags, sizeof flags); // the flags share ReplaceIfExists' place
    info->RootDirectory = nullptr;
    info->FileNameLength = nameBytes;
    std::memcpy(info->FileName, to.data(), nameBytes);
    return ::SetFileInformationByHandle(file, kFileRenameInfoEx, info,
                                       static_cast<DWORD>(buffer.size())) != 0;
}

// A new file beside the target, under a name no other file has: its handle
// and name.
std::pair<HANDLE, std::wstring> CreateBeside(const std::wstring& target)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::wstring name =
            target + L"." + std::to_wstring(::GetCurrentProcessId()) + L"-" +
            std::to_wstring(QRandomGenerator::global()->generate());
        const HANDLE file =
            ::CreateFileW(name.c_str(), GENERIC_WRITE | DELETE | SYNCHRONIZE, FILE_SHARE_READ,
                          nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS)
            return {file, std::move(name)};
    }
    return {INVALID_HANDLE_VALUE, {}};
}

} // namespace

// By hand, not through QSaveFile: its rename is MoveFileEx, which a scanner
// or indexer holding the old file would block, and it follows shortcuts
// (.lnk) as if they were links, writing the file a shortcut points to.
// The new file is written, flushed to the disk and renamed through one
// handle, so a crash leaves the old report or the whole new one. Where the
// file system has no POSIX rename (FAT, some network shares, Windows before
// 10 1607, wine 8.0) MoveFileEx does it.
void ReplaceWithNewFile(const QString& fullPath, const QString& target, const std::string& bytes)
{
    const std::wstring to = LongPath(target);
    auto [file, from] = CreateBeside(to);
    if (file == INVALID_HANDLE_VALUE)
        ThrowCreateError(fullPath, SystemErrorText(static_cast<int>(::GetLastError())));
    auto removeNew = qScopeGuard([&] {
        if (file != INVALID_HANDLE_VALUE)
            ::CloseHandle(file);
        ::DeleteFileW(from.c_str());
    });

    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(left, 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(file, data, chunk, &written, nullptr) || written != chunk)
            ThrowWriteError();
        data += written;
        left -= written;
    }
    if (!::FlushFileBuffers(file))
        ThrowWriteError();
    if (!PosixRenameOver(file, to)) {
        ::CloseHandle(file);
        file = INVALID_HANDLE_VALUE;
        if (!::MoveFileExW(from.c_str(), to.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            ThrowWriteError();
    }
    removeNew.dismiss();
    if (file != INVALID_HANDLE_VALUE)
        ::CloseHandle(file);
}

} // namespace reportfile

} // namespace velmora
