// Windows: names are resolved as Win32 resolves them, in whichever form
// they come, then written through \\?\ names past MAX_PATH; device names are
// written into; a file is blocked only by a handle that refuses delete
// sharing.

#include "reportfile.h"
#include "reportfile_platform.h"

#include "systemerror.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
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

namespace
{

std::wstring NativePath(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

// An absolute path with the \\?\ prefix: past MAX_PATH, and taken as it is,
// without Win32's rewriting of the name (FullPath did that already).
std::wstring LongPath(const QString& absolutePath)
{
    const std::wstring native = NativePath(absolutePath);
    if (native.starts_with(L"\\\\"))
        return L"\\\\?\\UNC\\" + native.substr(2);
    return L"\\\\?\\" + native;
}

// The path as Win32 resolves a name (GetFullPathNameW), or nothing when it
// cannot.
std::optional<std::wstring> Win32FullPath(const std::wstring& native)
{
    const DWORD length = ::GetFullPathNameW(native.c_str(), 0, nullptr, nullptr);
    if (length == 0)
        return std::nullopt;
    std::wstring full(length, L'\0');
    const DWORD written = ::GetFullPathNameW(native.c_str(), length, full.data(), nullptr);
    if (written == 0 || written >= length)
        return std::nullopt;
    full.resize(written);
    return full;
}

constexpr std::wstring_view kDeviceNamespace = L"\\\\.\\";
constexpr std::wstring_view kLongPrefix = L"\\\\?\\";

bool IsDrivePath(std::wstring_view path)
{
    const auto letter = [](wchar_t c) {
        return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
    };
    return path.size() >= 3 && letter(path[0]) && path[1] == L':' && path[2] == L'\\';
}

bool IsUncLink(std::wstring_view path)
{
    return path.size() >= 4 &&
           ::CompareStringOrdinal(path.data(), 4, L"UNC\\", 4, TRUE) == CSTR_EQUAL;
}

QString QtPath(const std::wstring& native)
{
    return QDir::fromNativeSeparators(QString::fromStdWString(native));
}

// What a chosen name stands for, as Win32 opens it.
struct Win32Name {
    enum Kind { File, Device, Refused } kind;
    QString path; // File: the full path, Qt's separators; Device: the name as chosen
};

// The one rule for every form of name (docs/windows.md has the table).
// The long-path prefix (\\?\C:\, \\?\UNC\server\share) goes, as Qt drops it
// from every path the dialog returns, and LongPath adds it back; the name is
// then resolved as Win32 resolves names, so "\\?\C:\Bericht." is the file
// "C:\Bericht" Explorer shows. A path through the device namespace
// (\\.\C:\..., \\.\UNC\...) is the file it names; only a device name itself
// (\\.\NUL, what NUL and nul.txt resolve to) is written into: a volume, a
// disk or another namespace is never a report. Which names are devices
// differs between Windows versions (nul.txt), so the system's answer
// decides: a name is a device when Win32 resolves it to \\.\ and itself.
Win32Name Resolve(const QString& path)
{
    std::wstring typed = NativePath(path);
    if (typed.starts_with(kLongPrefix)) {
        const std::wstring rest = typed.substr(kLongPrefix.size());
        if (IsUncLink(rest))
            typed = L"\\\\" + rest.substr(4);
        else if (IsDrivePath(rest) || rest.find(L'\\') == rest.npos)
            typed = rest;
        else
            return {Win32Name::Refused, path};
    }
    const QString given = QtPath(typed);
    const std::optional<std::wstring> full = Win32FullPath(NativePath(given));
    if (!full)
        return {Win32Name::File, QFileInfo(given).absoluteFilePath()};
    if (!full->starts_with(kDeviceNamespace))
        return {Win32Name::File, QtPath(*full)};
    const std::wstring rest = full->substr(kDeviceNamespace.size());
    if (IsDrivePath(rest))
        return {Win32Name::File, QtPath(rest)};
    if (IsUncLink(rest))
        return {Win32Name::File, QtPath(L"\\\\" + rest.substr(4))};
    if (rest.find(L'\\') == rest.npos && Win32FullPath(rest) == full)
        return {Win32Name::Device, QFileInfo(given).absoluteFilePath()};
    return {Win32Name::Refused, path};
}

} // namespace

// A device name is left as typed: which names are devices is the system's
// answer, asked again when writing (WriteIfDevice). A name that is neither a
// file nor a device is refused before anything is opened.
QString FullPath(const QString& path)
{
    const Win32Name name = Resolve(path);
    if (name.kind == Win32Name::Refused)
        ThrowCreateError(path, SystemErrorText(ERROR_INVALID_NAME));
    return name.path;
}

// Paths are opened and renamed with the \\?\ prefix, which lifts MAX_PATH;
// what is too long is a single name, and creating the file says so.
bool PathTooLong(const QString&)
{
    return false;
}

bool WriteIfDevice(const QString& fullPath, const QString& target, const std::string& bytes)
{
    if (Resolve(target).kind != Win32Name::Device)
        return false;
    const std::optional<std::wstring> device = Win32FullPath(NativePath(target));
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

// SetFileInformationByHandle's classes and flags of Windows 10 1607 and
// later; the SDK names need a newer _WIN32_WINNT than Qt's.
constexpr auto kFileDispositionInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);
constexpr auto kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
constexpr DWORD kDispositionDelete = 0x1;
constexpr DWORD kDispositionPosixSemantics = 0x2;
constexpr DWORD kRenameReplaceIfExists = 0x1;
constexpr DWORD kRenamePosixSemantics = 0x2;

// A scanner or indexer that opens the old file the moment it changes holds
// it for milliseconds; the classic rename waits that long for it, at most
// kRenameAttempts * kRenamePauseMs.
constexpr int kRenameAttempts = 20;
constexpr DWORD kRenamePauseMs = 25;

// Renames the open file to `to`, replacing what is there. `flags` takes the
// place of FILE_RENAME_INFO's ReplaceIfExists, so kRenameReplaceIfExists
// alone is the classic rename of FileRenameInfo as well.
bool RenameThrough(HANDLE file, FILE_INFO_BY_HANDLE_CLASS infoClass, DWORD flags,
                   const std::wstring& to)
{
    const auto nameBytes = static_cast<DWORD>(to.size() * sizeof(wchar_t));
    std::vector<std::byte> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    std::memcpy(buffer.data(), &flags, sizeof flags);
    info->RootDirectory = nullptr;
    info->FileNameLength = nameBytes;
    std::memcpy(info->FileName, to.data(), nameBytes);
    return ::SetFileInformationByHandle(file, infoClass, info, static_cast<DWORD>(buffer.size())) !=
           0;
}

// The rename with POSIX semantics takes the old file's name at once, even
// while other programs hold the old file open sharing its deletion; where
// the file system has none (FAT, some network shares, Windows before 10
// 1607, wine 8.0) the classic rename, which such a handle blocks, is tried
// for a moment. Returns the system's error code, 0 when renamed.
DWORD RenameOver(HANDLE file, const std::wstring& to)
{
    if (RenameThrough(file, kFileRenameInfoEx, kRenameReplaceIfExists | kRenamePosixSemantics, to))
        return 0;
    const auto posixError = static_cast<int>(::GetLastError());
    qWarning("Renaming the new report with POSIX semantics failed (%d: %s); renaming it the "
             "classic way",
             posixError, SystemErrorText(posixError).c_str());
    for (int attempt = 1;; ++attempt) {
        if (RenameThrough(file, FileRenameInfo, kRenameReplaceIfExists, to))
            return 0;
        const DWORD error = ::GetLastError();
        const bool heldForAMoment = error == ERROR_ACCESS_DENIED ||
                                    error == ERROR_SHARING_VIOLATION ||
                                    error == ERROR_LOCK_VIOLATION;
        if (!heldForAMoment || attempt == kRenameAttempts)
            return error;
        ::Sleep(kRenamePauseMs);
    }
}

// Marks the open file for deletion. With POSIX semantics its name goes at
// once, even while a scanner holds it; the classic way it goes when the
// last handle closes.
bool DeleteThrough(HANDLE file)
{
    DWORD flags = kDispositionDelete | kDispositionPosixSemantics;
    if (::SetFileInformationByHandle(file, kFileDispositionInfoEx, &flags, sizeof flags))
        return true;
    FILE_DISPOSITION_INFO classic{};
    classic.DeleteFile = TRUE;
    return ::SetFileInformationByHandle(file, FileDispositionInfo, &classic, sizeof classic) != 0;
}

// A new file in folder (a \\?\ path ending in a separator) under a short
// name no other file has, so that it fits wherever the report's own name
// fits: its handle and name.
std::pair<HANDLE, std::wstring> CreateBeside(const std::wstring& folder)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        wchar_t name[16];
        std::swprintf(name, std::size(name), L"~vr%08x.tmp",
                      static_cast<unsigned>(QRandomGenerator::global()->generate()));
        std::wstring path = folder + name;
        const HANDLE file =
            ::CreateFileW(path.c_str(), GENERIC_WRITE | DELETE | SYNCHRONIZE, FILE_SHARE_READ,
                          nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS)
            return {file, std::move(path)};
    }
    return {INVALID_HANDLE_VALUE, {}};
}

} // namespace

// By hand, not through QSaveFile: its rename is MoveFileEx, which a scanner
// or indexer holding the old file would block, and it follows shortcuts
// (.lnk) as if they were links, writing the file a shortcut points to.
// The new file is written, flushed to the disk and renamed, or deleted,
// through its one handle: nothing happens by name once it is made, so a
// program opening it in between changes nothing, and a crash leaves the old
// report or the whole new one.
void ReplaceWithNewFile(const QString& fullPath, const QString& target, const std::string& bytes)
{
    const std::wstring to = LongPath(target);
    auto [file, from] = CreateBeside(to.substr(0, to.find_last_of(L'\\') + 1));
    if (file == INVALID_HANDLE_VALUE)
        ThrowCreateError(fullPath, SystemErrorText(static_cast<int>(::GetLastError())));
    auto removeNew = qScopeGuard([file, &from] {
        const bool marked = DeleteThrough(file);
        ::CloseHandle(file);
        // Only when the file system refused both ways of marking it.
        if (!marked)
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
    // A name the file system does not take (too long, say) shows only when
    // the new file gets it: the file cannot be created under that name.
    if (const DWORD error = RenameOver(file, to)) {
        if (error == ERROR_INVALID_NAME || error == ERROR_FILENAME_EXCED_RANGE ||
            error == ERROR_BAD_PATHNAME || error == ERROR_PATH_NOT_FOUND ||
            error == ERROR_FILE_NOT_FOUND)
            ThrowCreateError(fullPath, SystemErrorText(static_cast<int>(error)));
        ThrowWriteError();
    }
    removeNew.dismiss();
    ::CloseHandle(file);
}

} // namespace reportfile

} // namespace velmora
