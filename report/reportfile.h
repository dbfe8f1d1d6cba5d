#pragma once

#include "reporterrors.h"

#include <QString>

#include <string>

namespace velmora
{

// Replaces the file at path with bytes, all or nothing: the bytes go to a
// temporary file beside it that is renamed over the old one, so a failed
// write leaves the previous report as it was. A symbolic link is followed:
// its target is replaced, the link stays. An existing device, pipe or socket
// is never replaced: the bytes are written into it.
// Throws EFCreateError "Cannot create file "<full path>". <reason>" when the
// file cannot be made (missing folder, no permission, read-only file, a
// folder of that name, a pipe nobody reads) and EWriteError "Stream write
// error" when writing fails (a full device, the process's file size limit)
// or the path is longer than the system takes.
void WriteReportFile(const QString& path, const std::string& bytes);

} // namespace velmora
