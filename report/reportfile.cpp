#include "reportfile.h"

#include "errors.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <optional>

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
