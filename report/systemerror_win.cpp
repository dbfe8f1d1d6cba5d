// A GetLastError code's description: FormatMessage, in the user's language.

#include "systemerror.h"

#include <QString>

#include <windows.h>

namespace velmora
{

std::string SystemErrorText(int code)
{
    wchar_t* buffer = nullptr;
    // Language 0: the user's language, then the system's.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    std::string text;
    if (length > 0)
        text = QString::fromWCharArray(buffer, static_cast<qsizetype>(length)).toStdString();
    ::LocalFree(buffer);
    return TrimmedDescription(std::move(text));
}

} // namespace velmora
