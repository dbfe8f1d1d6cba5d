#include "reportfile.h"

#include "errors.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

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

// The reason the file could not be created, as an errno, or nothing when it
// can. Checked before writing because the temporary file and rename would
// otherwise replace a read-only file: its write bit is honoured even for
// root, like the read-only attribute it stands for.
std::optional<int> CreateProblem(const QString& fullPath)
{
    const QByteArray target = QFile::encodeName(fullPath);
    struct stat info {
    };
    if (::stat(target.constData(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return EISDIR;
        if ((info.st_mode & S_IWUSR) == 0)
            return EACCES;
        if (::access(target.constData(), W_OK) != 0)
            return errno;
    } else if (errno != ENOENT) {
        return errno;
    }
    const QByteArray folder = QFile::encodeName(QFileInfo(fullPath).absolutePath());
    if (::stat(folder.constData(), &info) != 0)
        return errno;
    if (!S_ISDIR(info.st_mode))
        return ENOTDIR;
    if (::access(folder.constData(), W_OK | X_OK) != 0)
        return errno;
    return std::nullopt;
}

} // namespace

void WriteReportFile(const QString& path, const std::string& bytes)
{
    const QString fullPath = QFileInfo(path).absoluteFilePath();
    if (const auto problem = CreateProblem(fullPath))
        ThrowCreateError(fullPath, std::strerror(*problem));

    // Unbuffered: through Qt's write buffer a write that stops part way
    // (a full disk) is not reported, and commit() would put the cut-off file
    // in place of the old one.
    QSaveFile file(fullPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        ThrowCreateError(fullPath, file.errorString().toStdString());
    const auto size = static_cast<qint64>(bytes.size());
    if (size > 0 && file.write(bytes.data(), size) != size) {
        file.cancelWriting();
        throw EWriteError("Stream write error");
    }
    // A failed commit drops the temporary file and keeps the old one.
    if (!file.commit())
        throw EWriteError("Stream write error");
}

} // namespace velmora
