#include "printservice.h"

#include "reporterrors.h"
#include "systemerror.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLibrary>
#include <QtGlobal>

#include <cerrno>
#include <chrono>
#include <future>

#include <cups/cups.h>

namespace velmora
{

namespace
{

enum class ServiceAnswer { Answered, Absent, Hung };

// libcups is loaded when printing first asks for the service, not linked:
// linked, it and the libraries it needs (about twenty: Kerberos, GnuTLS,
// Avahi, ...) would be loaded and relocated at every start. Qt keeps its own
// use of CUPS in a plugin that is loaded as late. Only the headers are used
// at build time, for the functions' types.
struct CupsFunctions {
    decltype(&::cupsServer) server = nullptr;
    decltype(&::ippPort) port = nullptr;
    decltype(&::cupsEncryption) encryption = nullptr;
    decltype(&::httpConnect2) connect = nullptr;
    decltype(&::httpSetTimeout) setTimeout = nullptr;
    decltype(&::cupsGetNamedDest) getNamedDest = nullptr;
    decltype(&::cupsFreeDests) freeDests = nullptr;
    decltype(&::httpClose) close = nullptr;

    bool complete() const
    {
        return server && port && encryption && connect && setTimeout && getNamedDest && freeDests &&
               close;
    }
};

template <typename Function> void Resolve(QLibrary& library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(library.resolve(name));
}

// libcups.so.2, loaded once for the rest of the run: it keeps state per
// thread, so it is never unloaded (QLibrary's destructor leaves it loaded).
// Without the library or one of its functions, all are null, and the log
// says so once: printing then goes on without the bound.
const CupsFunctions& Cups()
{
    static const CupsFunctions cups = [] {
        QLibrary library(QStringLiteral("cups"), 2);
        CupsFunctions found;
        if (!library.load()) {
            qWarning("libcups cannot be loaded, the print service is not asked within a bound: %s",
                     qUtf8Printable(library.errorString()));
            return found;
        }
        Resolve(library, "cupsServer", found.server);
        Resolve(library, "ippPort", found.port);
        Resolve(library, "cupsEncryption", found.encryption);
        Resolve(library, "httpConnect2", found.connect);
        Resolve(library, "httpSetTimeout", found.setTimeout);
        Resolve(library, "cupsGetNamedDest", found.getNamedDest);
        Resolve(library, "cupsFreeDests", found.freeDests);
        Resolve(library, "httpClose", found.close);
        if (!found.complete()) {
            qWarning("libcups lacks a function, the print service is not asked within a bound: %s",
                     qUtf8Printable(library.fileName()));
            return CupsFunctions{};
        }
        return found;
    }();
    return cups;
}

// Runs on its own thread, so libcups gives it a connection of its own; every
// wait of that connection is bounded by the timeout. A missing libcups is a
// missing print service.
ServiceAnswer AskForDefaultDestination(int timeoutMs)
{
    const CupsFunctions& cups = Cups();
    if (!cups.complete())
        return ServiceAnswer::Absent;
    http_t* http = cups.connect(cups.server(), cups.port(), nullptr, AF_UNSPEC, cups.encryption(),
                                1, timeoutMs, nullptr);
    if (!http)
        return errno == ETIMEDOUT ? ServiceAnswer::Hung : ServiceAnswer::Absent;
    bool timedOut = false;
    cups.setTimeout(
        http, timeoutMs / 1000.0,
        [](http_t*, void* flag) {
            *static_cast<bool*>(flag) = true;
            return 0; // give up
        },
        &timedOut);
    cups_dest_t* dest = cups.getNamedDest(http, nullptr, nullptr);
    if (dest)
        cups.freeDests(1, dest);
    cups.close(http);
    return timedOut ? ServiceAnswer::Hung : ServiceAnswer::Answered;
}

} // namespace

void EnsurePrintServiceAnswers()
{
    const int timeoutMs = kPrintServiceAnswerSeconds * 1000;
    std::future<ServiceAnswer> answer =
        std::async(std::launch::async, AskForDefaultDestination, timeoutMs);
    // The thread ends by itself within the timeout (twice, connecting and
    // asking; loading libcups the first time comes before); meanwhile windows
    // are repainted but take no input, so no second command starts in the
    // middle.
    while (answer.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    if (answer.get() == ServiceAnswer::Hung)
        throw EOSError(ETIMEDOUT, SystemErrorText(ETIMEDOUT));
}

} // namespace velmora
