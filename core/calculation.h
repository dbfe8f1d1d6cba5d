#pragma once

// The calculator's core: number texts, the named fields of the windows and the
// calculation stages. Data flows only through field texts: every stage reads
// what an earlier stage wrote with ParseInteger/ParseNumber and writes its own
// results with FormatInteger/FormatNumber, so the 15-digit rounding of each
// shown text enters every later stage. A stage that meets an invalid text (or
// a 32-bit overflow) throws; fields it wrote before keep their new texts and
// nothing after it runs. Qt-free.

#include "errors.h"
#include "numbertext.h"
#include "resultsheet.h"
#include "tables.h"

namespace velmora::inline VELMORA_CORE_NAMESPACE
{

// Entries (houses or inhabitants) -> working and copy fields.
void CalculatePopulation(ResultSheet& sheet);
// Working fields -> tons per minute of the nine goods.
void CalculateConsumption(ResultSheet& sheet);
// Consumption -> production buildings per chain.
void CalculateBuildings(ResultSheet& sheet);
// The "Berechnen" command of the calculator page: the three stages above.
void RunMainCalculation(ResultSheet& sheet);

// Copy fields and tax levels -> tax per tier and total.
void CalculateTax(ResultSheet& sheet);

// Ticks, islands and market houses of the expansion window, chain counts of
// the main window -> wood, tools, bricks, marble. Writes only after every
// input has been read.
void CalculateMaterials(const ResultSheet& main, ExpansionSheet& expansion);

} // namespace velmora::inline VELMORA_CORE_NAMESPACE
