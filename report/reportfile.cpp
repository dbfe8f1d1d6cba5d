#include "reportfile.h"

#include "reporterrors.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>

#ifdef Q_OS_UNIX
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace velmora
{

namespace
{

// A system description as the messages carry it: no trailing blanks, line
// breaks or full stops.
std::string Description(std::string text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\n' ||
                             text.back() == '.' || text.back() == '\t'))
        text.pop_back();
    return text;
}

[[noreturn]] void ThrowCreateError(const QString& fullPath, const std::string& reason)
{
    throw EFCreateError("Cannot create file \"" + fullPath.toStdString() + "\". " +
                        Description(reason));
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

// The reason the file could not be created, as an errno, or nothing when it
// can. Checked before writing because the temporary file and rename would
// otherwise replace a read-only file: its missing owner write bit (the
// read-only attribute on Windows) is honoured even for root.
std::optional<int> CreateProblem(const QString& fullPath)
{
    const QFileInfo target(fullPath);
    if (target.exists()) {
        if (target.isDir())
            return EISDIR;
        if (!(target.permissions() & QFileDevice::WriteOwner) || !target.isWritable())
            return EACCES;
    }
    const QFileInfo folder(target.absolutePath());
    if (!folder.exists())
        return ENOENT;
    if (!folder.isDir())
        return ENOTDIR;
    if (!folder.isWritable())
        return EACCES;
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
        ThrowCreateError(fullPath, std::strerror(errno));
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
        ThrowCreateError(fullPath, std::strerror(ELOOP));
#ifdef Q_OS_UNIX
    if (IsSpecialFile(*target)) {
        WriteSpecialFile(fullPath, *target, bytes);
        return;
    }
#endif
    if (const auto problem = CreateProblem(*target))
        ThrowCreateError(fullPath, std::strerror(*problem));

    // Unbuffered: through Qt's write buffer a write that stops part way
    // (a full disk) is not reported, and commit() would put the cut-off file
    // in place of the old one.
    QSaveFile file(*target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        ThrowCreateError(fullPath, file.errorString().toStdString());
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
