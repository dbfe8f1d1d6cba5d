#pragma once

// What saving a report does differently per platform. reportfile.cpp runs the
// shared steps; reportfile_unix.cpp and reportfile_win.cpp answer these
// questions for their system (chosen in CMake).

#include <QString>

#include <optional>
#include <string>

namespace velmora::reportfile
{

// The system's codes for what is found before writing, as creating the file
// would report them.
struct CreateErrorCodes {
    int noPermission;
    int isFolder;
    int noFolder;
    int folderIsFile;
    int linkLoop;
};
extern const CreateErrorCodes kCreateErrorCodes;

// The chosen path made full as the system means it: on Windows as Win32
// resolves a name (GetFullPathNameW: "." and ".." resolved, trailing blanks
// and dots of the last name removed), so that the file written is the one
// Explorer shows under that name, also for the \\?\ and \\.\ forms of it;
// a name that is neither a file nor a device name (a volume, a disk, another
// namespace) is refused with EFCreateError. Elsewhere the name exactly as
// typed.
QString FullPath(const QString& path);

// True when fullPath is longer than the system takes for a path as a whole.
bool PathTooLong(const QString& fullPath);

// When target is not a file but something the system writes into (a device,
// a pipe, a socket), writes bytes into it and returns true: it is never
// replaced by a file. False for anything else, which is then saved as a file.
bool WriteIfDevice(const QString& fullPath, const QString& target, const std::string& bytes);

// Why the existing file target cannot be replaced by the renamed temporary
// file, as the system's error code; nothing when it can.
std::optional<int> ReplaceBlocked(const QString& target);

// Replaces the file target (existing or not) with bytes, all or nothing: the
// bytes go to a temporary file beside it, renamed over it; a failure leaves
// the old file as it was. EFCreateError when the temporary file cannot be
// made, EWriteError when writing or the rename fails.
void ReplaceWithNewFile(const QString& fullPath, const QString& target, const std::string& bytes);

// The two failures of a save, with the path as the user's system writes it.
[[noreturn]] void ThrowCreateError(const QString& fullPath, const std::string& description);
[[noreturn]] void ThrowWriteError();

} // namespace velmora::reportfile
