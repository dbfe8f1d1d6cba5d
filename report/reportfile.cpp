#include "reportfile.h"

#include "reporterrors.h"
#include "systemerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <csignal>
#include <optional>

#ifdef Q_OS_UNIX
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace velmora
{

namespace
{

// The system's codes for what is found before writing, as creating the file
// would report them.
#ifdef Q_OS_WIN
constexpr int kNoPermission = ERROR_ACCESS_DENIED;
constexpr int kIsFolder = ERROR_ACCESS_DENIED;
constexpr int kNoFolder = ERROR_PATH_NOT_FOUND;
constexpr int kFolderIsFile = ERROR_PATH_NOT_FOUND;
constexpr int kLinkLoop = ERROR_CANT_RESOLVE_FILENAME;
#else
constexpr int kNoPermission = EACCES;
constexpr int kIsFolder = EISDIR;
constexpr int kNoFolder = ENOENT;
constexpr int kFolderIsFile = ENOTDIR;
constexpr int kLinkLoop = ELOOP;
#endif

// The path as the user's system writes it (backslashes on Windows).
[[noreturn]] void ThrowCreateError(const QString& fullPath, const std::string& description)
{
    throw EFCreateError("Cannot create file \"" + QDir::toNativeSeparators(fullPath).toStdString() +
                        "\". " + description);
}

[[noreturn]] void ThrowWriteError()
{
    throw EWriteError("Stream write error");
}

// The file a name stands for: symbolic links are followed, also to a file
// that does not exist yet, so the link stays and its target is written.
std::optional<QString> FollowLinks(const QString& fullPath)
{
    QFileInfo info(fullPath);
    for (int depth = 0; info.isSymLink(); ++depth) {
        if (depth == 40)
            return std::nullopt;
        info.setFile(info.symLinkTarget());
    }
    return info.absoluteFilePath();
}

// The reason the file could not be created, as the system's error code, or
// nothing when it can. Checked before writing because the temporary file
// and rename would otherwise replace a read-only file: its missing owner
// write bit (the read-only attribute on Windows) is honoured even for root.
std::optional<int> CreateProblem(const QString& fullPath)
{
    const QFileInfo target(fullPath);
    if (target.exists()) {
        if (target.isDir())
            return kIsFolder;
        if (!(target.permissions() & QFileDevice::WriteOwner) || !target.isWritable())
            return kNoPermission;
#ifdef Q_OS_WIN
        // Held open by another program: the rename over it would fail only
        // after the write. Asked the way the file is written, unshared.
        const HANDLE file = ::CreateFileW(
            reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(fullPath).utf16()),
            GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return static_cast<int>(::GetLastError());
        ::CloseHandle(file);
#endif
    }
    const QFileInfo folder(target.absolutePath());
    if (!folder.exists())
        return kNoFolder;
    if (!folder.isDir())
        return kFolderIsFile;
    if (!folder.isWritable())
        return kNoPermission;
    return std::nullopt;
}

#ifdef Q_OS_UNIX
// True for an existing target that is neither a regular file nor a folder:
// a device, a pipe, a socket.
bool IsSpecialFile(const QString& target)
{
    struct stat status {
    };
    if (::stat(QFile::encodeName(target).constData(), &status) != 0)
        return false;
    return !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
}

// Writes into a device or pipe as it is: it is never replaced by a file.
// Opened without waiting, so a pipe nobody reads fails at once instead of
// freezing the program.
void WriteSpecialFile(const QString& fullPath, const QString& target, const std::string& bytes)
{
    const int fd =
        ::open(QFile::encodeName(target).constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        ThrowCreateError(fullPath, SystemErrorText(errno));
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags == -1 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) {
        ::close(fd);
        ThrowWriteError();
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ::close(fd);
            ThrowWriteError();
        }
        written += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0 && errno != EINTR)
        ThrowWriteError();
}
#endif

#ifdef Q_OS_WIN
// Windows turns a device name in any folder (NUL, CON, COM1, LPT1, and with
// an extension where the system still does) into the device's own path,
// \\.\NAME. Such a target is written into, never replaced by a file.
std::optional<QString> DevicePath(const QString& target)
{
    const std::wstring native = QDir::toNativeSeparators(target).toStdWString();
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
    return QString::fromStdWString(full);
}

void WriteDevice(const QString& fullPath, const QString& device, const std::string& bytes)
{
    const HANDLE handle = ::CreateFileW(reinterpret_cast<LPCWSTR>(device.utf16()), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        ThrowCreateError(fullPath, SystemErrorText(static_cast<int>(::GetLastError())));
    DWORD written = 0;
    const auto size = static_cast<DWORD>(bytes.size());
    const bool ok = size == 0 || (::WriteFile(handle, bytes.data(), size, &written, nullptr) &&
                                  written == size);
    ::CloseHandle(handle);
    if (!ok)
        ThrowWriteError();
}
#endif

} // namespace

void IgnoreFileSizeSignal()
{
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

void WriteReportFile(const QString& path, const std::string& bytes)
{
    const QString fullPath = QFileInfo(path).absoluteFilePath();
#ifdef Q_OS_UNIX
    // Longer than the system takes for a path.
    if (QFile::encodeName(fullPath).size() >= PATH_MAX)
        ThrowWriteError();
#endif
    const std::optional<QString> target = FollowLinks(fullPath);
    if (!target)
        ThrowCreateError(fullPath, SystemErrorText(kLinkLoop));
#ifdef Q_OS_UNIX
    if (IsSpecialFile(*target)) {
        WriteSpecialFile(fullPath, *target, bytes);
        return;
    }
#elif defined(Q_OS_WIN)
    if (const auto device = DevicePath(*target)) {
        WriteDevice(fullPath, *device, bytes);
        return;
    }
#endif
    if (const auto problem = CreateProblem(*target))
        ThrowCreateError(fullPath, SystemErrorText(*problem));

    // Unbuffered: through Qt's write buffer a write that stops part way
    // (a full disk) is not reported, and commit() would put the cut-off file
    // in place of the old one.
    QSaveFile file(*target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        ThrowCreateError(fullPath, TrimmedDescription(file.errorString().toStdString()));
    const auto size = static_cast<qint64>(bytes.size());
    if (size > 0 && file.write(bytes.data(), size) != size) {
        file.cancelWriting();
        ThrowWriteError();
    }
    // A failed commit drops the temporary file and keeps the old one.
    if (!file.commit())
        ThrowWriteError();
}

} // namespace velmora
