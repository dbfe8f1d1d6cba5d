#include "systemerror.h"

#include <QString>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cstring>
#endif

namespace velmora
{

std::string TrimmedDescription(std::string text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\n' ||
                             text.back() == '.' || text.back() == '\t'))
        text.pop_back();
    return text;
}

std::string SystemErrorText(int code)
{
#ifdef Q_OS_WIN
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
#else
    return TrimmedDescription(std::strerror(code));
#endif
}

} // namespace velmora
