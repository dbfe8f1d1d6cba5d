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
// or the path is longer than the system takes; past the file size limit
// only in a program that called IgnoreFileSizeSignal.
void WriteReportFile(const QString& path, const std::string& bytes);

// Past the process's file size limit the system sends SIGXFSZ, which ends a
// program by default; ignored, the write fails with EFBIG and WriteReportFile
// reports it. A process-wide setting: made once, at program start.
void IgnoreFileSizeSignal();

} // namespace velmora
