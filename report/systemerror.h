#pragma once

#include <string>

namespace velmora
{

// The system's description of an error code, as the messages carry it: the
// system's own words (strerror for an errno; on Windows FormatMessage for a
// GetLastError code, in the user's language), with trailing blanks, line
// breaks and full stops removed. On Windows empty for a code the system has
// no text for.
std::string SystemErrorText(int code);

// The trimming alone.
std::string TrimmedDescription(std::string text);

} // namespace velmora
