#pragma once

// Windows only: the answer printservice_win.cpp acts on, open to the tests.

namespace velmora
{

// What GetDefaultPrinterW's error code means for printing
// (EnsurePrintServiceAnswers in printservice.h).
void CheckDefaultPrinterAnswer(unsigned long error);

} // namespace velmora
