#include "printservice.h"

#include "reporterrors.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>

#ifdef VELMORA_HAVE_CUPS
#include <cups/cups.h>
#endif

namespace velmora
{

namespace
{

enum class ServiceAnswer { Answered, Absent, Hung };

#ifdef VELMORA_HAVE_CUPS
// Runs on its own thread, so libcups gives it a connection of its own; every
// wait of that connection is bounded by the timeout.
ServiceAnswer AskForDefaultDestination(int timeoutMs)
{
    int connectError = 0;
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                timeoutMs, nullptr);
    if (!http) {
        connectError = errno;
        return connectError == ETIMEDOUT ? ServiceAnswer::Hung : ServiceAnswer::Absent;
    }
    bool timedOut = false;
    httpSetTimeout(
        http, timeoutMs / 1000.0,
        [](http_t*, void* flag) {
            *static_cast<bool*>(flag) = true;
            return 0; // give up
        },
        &timedOut);
    cups_dest_t* dest = cupsGetNamedDest(http, nullptr, nullptr);
    if (dest)
        cupsFreeDests(1, dest);
    httpClose(http);
    return timedOut ? ServiceAnswer::Hung : ServiceAnswer::Answered;
}
#else
ServiceAnswer AskForDefaultDestination(int)
{
    return ServiceAnswer::Answered;
}
#endif

} // namespace

void EnsurePrintServiceAnswers()
{
    const int timeoutMs = kPrintServiceAnswerSeconds * 1000;
    std::future<ServiceAnswer> answer =
        std::async(std::launch::async, AskForDefaultDestination, timeoutMs);
    // The thread ends by itself within the timeout (twice, connecting and
    // asking); meanwhile windows are repainted but take no input, so no
    // second command starts in the middle.
    while (answer.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    if (answer.get() == ServiceAnswer::Hung)
        throw EOSError(ETIMEDOUT, std::strerror(ETIMEDOUT));
}

} // namespace velmora
