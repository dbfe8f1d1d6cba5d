#pragma once

namespace velmora
{

// Seconds the print service gets to answer before printing gives up.
inline constexpr int kPrintServiceAnswerSeconds = 5;

// Asks the print service for the default destination on a worker thread,
// bounded by kPrintServiceAnswerSeconds, while the windows keep painting
// (input waits). Throws EOSError "System Error.  Code: <ETIMEDOUT>." with
// the system's description when the service accepts the question but does
// not answer in time (a hung scheduler). A service that is not there at all
// is no error here: Qt then finds no printer, which has its own message.
// Qt's print support asks the service on the calling thread with a timeout
// of a minute or more, so this runs before each step that would.
// On Windows it asks Windows for the default printer instead: any failure
// but "there is none" (the print spooler not running, say) throws EOSError
// with Windows' code and description.
void EnsurePrintServiceAnswers();

} // namespace velmora
