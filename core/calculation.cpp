/*
 * Turns the entered houses or inhabitants into consumption, building counts, tax and building
 * materials, handing results from stage to stage as field texts. RunMainCalculation chains
 * population, consumption and buildings in that order, since each parses what the one before
 * wrote. Tax and materials are separate commands that read texts of the main sheet, so the main
 * calculation has to run first. Head counts and material amounts are 32-bit integers that go
 * through the checked helpers, while rates and factors are applied in Extended.
 */
#include "calculation.h"

#include <cstdint>

namespace velmora::inline VELMORA_CORE_NAMESPACE
{

namespace
{

// The builtin reports whether the exact sum fits the result type, so no signed overflow, which
// would be undefined, takes place.
std::int32_t CheckedAdd(std::int32_t a, std::int32_t b)
{
    std::int32_t sum;
    if (__builtin_add_overflow(a, b, &sum))
        throw EIntOverflow();
    return sum;
}

std::int32_t CheckedMul(std::int32_t a, std::int32_t b)
{
    std::int32_t product;
    if (__builtin_mul_overflow(a, b, &product))
        throw EIntOverflow();
    return product;
}

// Sum of the inhabitants of the tiers in the mask, added left to right.
std::int32_t TierSum(const std::array<std::int32_t, kTierCount>& inhabitants, unsigned tiers)
{
    // Bit k of the mask selects tier k, so mask 5 adds tiers 0 and 2, and an empty mask gives 0.
    std::int32_t sum = 0;
    bool first = true;
    for (int k = 0; k < kTierCount; ++k) {
        if (!(tiers & (1u << k)))
            continue;
        // Each partial sum is checked, so the order matters once a count is negative: 2147483647,
        // 1, -1 throws although the full sum would fit.
        sum = first ? inhabitants[static_cast<size_t>(k)]
                    : CheckedAdd(sum, inhabitants[static_cast<size_t>(k)]);
        first = false;
    }
    return sum;
}

void Accumulate(MaterialAmounts& total, std::int32_t count, const MaterialAmounts& cost)
{
    total.wood = CheckedAdd(total.wood, CheckedMul(count, cost.wood));
    total.tools = CheckedAdd(total.tools, CheckedMul(count, cost.tools));
    total.bricks = CheckedAdd(total.bricks, CheckedMul(count, cost.bricks));
    total.marble = CheckedAdd(total.marble, CheckedMul(count, cost.marble));
}

} // namespace

void CalculatePopulation(ResultSheet& sheet)
{
    // Empty entries get their "0" before anything is parsed, so it is in place even if a later
    // entry turns out invalid and throws.
    for (const auto& tier : kTiers) {
        if (sheet.text(tier.entryField).empty())
            sheet.setText(tier.workingField, "0");
    }
    const bool houses = sheet.choice(kPopulationModeChoice) == 0;
    for (const auto& tier : kTiers) {
        const std::string& entry = sheet.text(tier.entryField);
        const std::int32_t count = entry.empty() ? 0 : ParseInteger(entry);
        const std::int32_t inhabitants =
            houses ? CheckedMul(count, tier.inhabitantsPerHouse) : count;
        sheet.setText(tier.workingField, FormatInteger(inhabitants));
    }
    // Runs only after every entry has parsed, so a failed calculation leaves all copy fields, and
    // with them the input of CalculateTax, unchanged.
    for (const auto& tier : kTiers)
        sheet.setText(tier.copyField, sheet.text(tier.workingField));
}

void CalculateConsumption(ResultSheet& sheet)
{
    // All tiers are parsed before the first good is written, so an invalid working field leaves
    // the consumption fields as they were.
    std::array<std::int32_t, kTierCount> inhabitants{};
    for (size_t k = 0; k < kTiers.size(); ++k)
        inhabitants[k] = ParseInteger(sheet.text(kTiers[k].workingField));

    for (const auto& good : kGoods) {
        for (int t = 0; t < good.termCount; ++t) {
            const ConsumptionTerm& term = good.terms[static_cast<size_t>(t)];
            Extended value = static_cast<Extended>(TierSum(inhabitants, term.tiers)) *
                             static_cast<Extended>(term.rate);
            // From the second term on, the running sum is read back from the field, already
            // rounded by FormatNumber. Adding the terms up in a variable instead could change the
            // last digits shown.
            if (t > 0)
                value = ParseNumber(sheet.text(good.resultField)) + value;
            sheet.setText(good.resultField, FormatNumber(value));
        }
    }
}

void CalculateBuildings(ResultSheet& sheet)
{
    // Each row reads its source as it stands at that moment, so a row that builds on another row's
    // field has to follow it in the table.
    for (const auto& row : kBuildingRows) {
        const Extended source = ParseNumber(sheet.text(row.source));
        const Extended factor = row.factor;
        const Extended value = row.divide ? source / factor : source * factor;
        // The value is narrowed to double before rounding up, which removes tiny excesses: 3 +
        // 2^-60 becomes exactly 3 first.
        if (row.roundUp)
            sheet.setText(row.field, FormatNumber(RoundUpCount(static_cast<double>(value))));
        else
            sheet.setText(row.field, FormatNumber(value));
    }
}

void RunMainCalculation(ResultSheet& sheet)
{
    CalculatePopulation(sheet);
    CalculateConsumption(sheet);
    CalculateBuildings(sheet);
}

void CalculateTax(ResultSheet& sheet)
{
    for (const auto& tier : kTiers) {
        const int level = sheet.choice(tier.taxLevelChoice);
        // The level is used directly as an index; at() throws std::out_of_range for a level
        // outside the table, including -1, which the cast turns into a huge index.
        const double rate = tier.taxRates.at(static_cast<size_t>(level));
        const Extended tax = static_cast<Extended>(ParseInteger(sheet.text(tier.copyField))) *
                             static_cast<Extended>(rate);
        sheet.setText(tier.taxField, FormatNumber(tax));
    }
    // Adds the taxes as shown, not the unrounded products, so the total agrees with the texts
    // above it.
    Extended total = 0;
    for (const auto& tier : kTiers)
        total += ParseNumber(sheet.text(tier.taxField));
    sheet.setText(kTaxTotalField, FormatNumber(total));
}

void CalculateMaterials(const ResultSheet& main, ExpansionSheet& expansion)
{
    // Sums into a local, so an overflow or invalid text on the way leaves the expansion window
    // untouched. The count of an unticked chain is not even parsed.
    MaterialAmounts total{0, 0, 0, 0};
    for (const auto& chain : kChainCosts) {
        if (expansion.choice(chain.checkBox) != 0)
            Accumulate(total, ParseInteger(main.text(chain.chainField)), chain.cost);
    }
    Accumulate(total, ParseInteger(expansion.text(kIslandsField)), kIslandCost);
    Accumulate(total, ParseInteger(expansion.text(kMarketHousesField)), kMarketHouseCost);

    // The indices fix the order of kMaterials: wood, tools, bricks, marble.
    expansion.setText(kMaterials[0].field, FormatInteger(total.wood));
    expansion.setText(kMaterials[1].field, FormatInteger(total.tools));
    expansion.setText(kMaterials[2].field, FormatInteger(total.bricks));
    expansion.setText(kMaterials[3].field, FormatInteger(total.marble));
}

} // namespace velmora::inline VELMORA_CORE_NAMESPACE
