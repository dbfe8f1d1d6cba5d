#pragma once

#include "reporterrors.h"

#include <QString>

#include <string>

namespace velmora
{

// Replaces the file at path with bytes, all or nothing: the bytes go to a
// temporary file beside it that is renamed over the old one, so a failed
// write leaves the previous report as it was. A symbolic link is followed:
// its target is replaced, the link stays; a Windows shortcut (.lnk) is a
// plain file and is replaced. An existing device, pipe or socket (on
// Windows a device name such as NUL, as the running system resolves it) is
// never replaced: the bytes are written into it.
// Throws EFCreateError "Cannot create file "<full path>". <reason>" when the
// file cannot be made (missing folder, no permission, read-only file, a
// folder of that name, a pipe nobody reads, on Windows a file another
// program holds open without sharing its deletion) and EWriteError "Stream
// write error" when writing fails (a full device, the process's file size
// limit); past the file size limit only in a program that called
// IgnoreFileSizeSignal.
// On Windows the name is first resolved as Win32 resolves it: trailing
// blanks and dots of the last name go ("Bericht " is the file "Bericht"),
// "." and ".." are resolved, also behind \\?\ and \\.\ (\\.\C:\Bericht.txt
// is the file C:\Bericht.txt, replaced as any other); a name that is neither
// a file nor a device name (\\.\C:, \\?\Volume{...}\...) is EFCreateError
// with the system's text for an invalid name, and nothing is opened. The
// temporary file has a short name in the same folder, so every name the
// folder takes can be saved; it is written, renamed and, on failure,
// deleted through its one open handle. The rename
// takes the old file's name even while other programs hold it open sharing
// its deletion (a rename with POSIX semantics, where the file system has
// one; elsewhere the classic rename, tried again for a moment, and the
// failed POSIX rename logged); a program holding it without delete sharing
// gives EFCreateError before anything is written.
// Long paths: on Linux a full path of PATH_MAX bytes or more is refused with
// EWriteError before anything is written. On Windows MAX_PATH does not
// apply: files are opened and renamed through \\?\ names (up to 32,767
// characters), so a long path is saved; a single name longer than the file
// system takes (255 characters on NTFS) fails as EFCreateError with
// Windows' description.
void WriteReportFile(const QString& path, const std::string& bytes);

// Past the process's file size limit the system sends SIGXFSZ, which ends a
// program by default; ignored, the write fails with EFBIG and WriteReportFile
// reports it. A process-wide setting: made once, at program start.
void IgnoreFileSizeSignal();

} // namespace velmora
