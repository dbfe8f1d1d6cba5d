// Windows: the print spooler answers for itself, so no bounded wait is
// needed; what counts is Windows' own answer for the default printer.

#include "printservice_win.h"
#include "printservice.h"

#include "reporterrors.h"
#include "systemerror.h"

#include <windows.h>
#include <winspool.h>

namespace velmora
{

void CheckDefaultPrinterAnswer(unsigned long error)
{
    // A default printer (the name did not fit the empty buffer), or none at
    // all: Qt finds none either, and printing says so in its own words.
    if (error == ERROR_INSUFFICIENT_BUFFER || error == ERROR_FILE_NOT_FOUND)
        return;
    const int code = static_cast<int>(error);
    throw EOSError(code, SystemErrorText(code));
}

void EnsurePrintServiceAnswers()
{
    DWORD size = 0;
    if (::GetDefaultPrinterW(nullptr, &size))
        return;
    CheckDefaultPrinterAnswer(::GetLastError());
}

} // namespace velmora
