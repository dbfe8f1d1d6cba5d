// Linux and other Unix systems: devices, pipes and sockets are written into;
// nothing but permissions blocks replacing a file; paths end at PATH_MAX.

#include "reportfile.h"
#include "reportfile_platform.h"

#include "systemerror.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora
{

void IgnoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

namespace reportfile
{

const CreateErrorCodes kCreateErrorCodes = {
    .noPermission = EACCES,
    .isFolder = EISDIR,
    .noFolder = ENOENT,
    .folderIsFile = ENOTDIR,
    .linkLoop = ELOOP,
};

QString FullPath(const QString& path)
{
    return QFileInfo(path).absoluteFilePath();
}

bool PathTooLong(const QString& fullPath)
{
    return QFile::encodeName(fullPath).size() >= PATH_MAX;
}

namespace
{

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

} // namespace

// Opened without waiting, so a pipe nobody reads fails at once instead of
// freezing the program.
bool WriteIfDevice(const QString& fullPath, const QString& target, const std::string& bytes)
{
    if (!IsSpecialFile(target))
        return false;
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
    return true;
}

// QSaveFile: it gives the new file the old one's mode.
void ReplaceWithNewFile(const QString& fullPath, const QString& target, const std::string& bytes)
{
    // Unbuffered: through Qt's write buffer a write that stops part way
    // (a full disk) is not reported, and commit() would put the cut-off file
    // in place of the old one.
    QSaveFile file(target);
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

// Another process's open descriptor never stops a rename over the file.
std::optional<int> ReplaceBlocked(const QString&)
{
    return std::nullopt;
}

} // namespace reportfile

} // namespace velmora
