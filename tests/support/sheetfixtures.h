#pragma once

// Sheets filled the way several test programs need them.

#include "calculation.h"
#include "numbertext.h"
#include "resultsheet.h"
#include "tables.h"

#include <array>

namespace testsupport
{

// Types one count per tier in the given mode and runs the main calculation.
inline void Calculate(velmora::ResultSheet& sheet, int mode,
                      const std::array<const char*, velmora::kTierCount>& counts)
{
    sheet.setChoice(velmora::kPopulationModeChoice, mode);
    for (int k = 0; k < velmora::kTierCount; ++k)
        sheet.setText(velmora::kTiers[k].entryField, counts[k]);
    velmora::RunMainCalculation(sheet);
}

// 1000 inhabitants in every tier, with the German decimal comma: the report
// these give is long enough to show every column.
inline void CalculateThousandPerTier(velmora::ResultSheet& sheet)
{
    velmora::SetDecimalSeparator(U',');
    Calculate(sheet, velmora::kInhabitantsMode, {"1000", "1000", "1000", "1000", "1000"});
}

} // namespace testsupport
