#pragma once

#include <QString>

#include <string>

namespace velmora
{

// Replaces the file at path with bytes, all or nothing: the bytes go to a
// temporary file beside it that is renamed over the old one, so a failed
// write leaves the previous report as it was.
// Throws EFCreateError "Cannot create file "<full path>". <reason>" when the
// file cannot be made (missing folder, no permission, read-only file, a
// folder of that name) and EWriteError "Stream write error" when writing
// fails.
void WriteReportFile(const QString& path, const std::string& bytes);

} // namespace velmora
