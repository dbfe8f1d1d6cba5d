#include "reportfile.h"

#include "reporterrors.h"
#include "reportfile_platform.h"
#include "systemerror.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace velmora
{

namespace reportfile
{

void ThrowCreateError(const QString& fullPath, const std::string& description)
{
    throw EFCreateError("Cannot create file \"" + QDir::toNativeSeparators(fullPath).toStdString() +
                        "\". " + description);
}

void ThrowWriteError()
{
    throw EWriteError("Stream write error");
}

} // namespace reportfile

using namespace reportfile;

namespace
{

// The file a name stands for: symbolic links are followed, also to a file
// that does not exist yet, so the link stays and its target is written.
// Only real links: a Windows shortcut (.lnk) is a file like any other.
std::optional<QString> FollowLinks(const QString& fullPath)
{
    QFileInfo info(fullPath);
    for (int depth = 0; info.isSymbolicLink(); ++depth) {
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
    const CreateErrorCodes& codes = kCreateErrorCodes;
    const QFileInfo target(fullPath);
    if (target.exists()) {
        if (target.isDir())
            return codes.isFolder;
        if (!(target.permissions() & QFileDevice::WriteOwner) || !target.isWritable())
            return codes.noPermission;
        if (const auto blocked = ReplaceBlocked(fullPath))
            return blocked;
    }
    const QFileInfo folder(target.absolutePath());
    if (!folder.exists())
        return codes.noFolder;
    if (!folder.isDir())
        return codes.folderIsFile;
    if (!folder.isWritable())
        return codes.noPermission;
    return std::nullopt;
}

} // namespace

void WriteReportFile(const QString& path, const std::string& bytes)
{
    const QString fullPath = FullPath(path);
    if (PathTooLong(fullPath))
        ThrowWriteError();
    const std::optional<QString> target = FollowLinks(fullPath);
    if (!target)
        ThrowCreateError(fullPath, SystemErrorText(kCreateErrorCodes.linkLoop));
    if (WriteIfDevice(fullPath, *target, bytes))
        return;
    if (const auto problem = CreateProblem(*target))
        ThrowCreateError(fullPath, SystemErrorText(*problem));
    ReplaceWithNewFile(fullPath, *target, bytes);
}

} // namespace velmora
