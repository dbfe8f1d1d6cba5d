// Timings of the calculation core: the four number-text conversions on the
// texts a calculation writes and reads, and the three commands on the
// 12/7/5/3/1-houses example, once per Extended backend. The whole main
// calculation should stay under 20 µs with x87 and under 50 µs with mpfr.

#include "calculation.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>

namespace
{

using namespace velmora;

// "BM_FormatNumber/x87": the backend in every row, so both sets read side by side.
std::string Row(const char* name)
{
    return std::string(name) + "/" + VELMORA_BACKEND_NAME;
}

// Hands out items[i] and moves i on, wrapping at the end: with four items i runs 0, 1, 2, 3, 0.
// The index belongs to the caller and must start below N. The result refers into the array, so it
// stays valid only as long as the array does.
template <typename T, size_t N> const T& Cycle(const std::array<T, N>& items, size_t& i)
{
    const T& item = items[i];
    i = (i + 1) % N;
    return item;
}

void BM_FormatNumber(benchmark::State& state)
{
    SetDecimalSeparator(U',');
    // 3.336L, 1.0L / 3, 0.1885L, 17179869.176L, 9.999e-5L, 1e20L
    const std::array<Extended, 6> values{Extended::fromBits(0x4000, 0xD5810624DD2F1AA0u),
                                         Extended(1) / Extended(3),
                                         Extended::fromBits(0x3FFC, 0xC10624DD2F1A9FBEu),
                                         Extended::fromBits(0x4017, 0x83126E96872B020Cu),
                                         Extended::fromBits(0x3FF1, 0xD1B1B8F5298D421Du),
                                         Extended::fromBits(0x4041, 0xAD78EBC5AC620000u)};
    size_t i = 0;
    // Without DoNotOptimize the unused result would let the compiler drop the conversion being
    // timed.
    for (auto _ : state)
        benchmark::DoNotOptimize(FormatNumber(Cycle(values, i)));
}
BENCHMARK(BM_FormatNumber)->Name(Row("BM_FormatNumber"));

void BM_ParseNumber(benchmark::State& state)
{
    // The texts below are written with a decimal comma, so the separator has to be set before the
    // first of them is parsed.
    SetDecimalSeparator(U',');
    const std::array<std::string, 6> texts{"3,336",        "0,333333333333333", "0,1885",
                                           "17179869,176", "9,999E-5",          "  -0,000725E+3 "};
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseNumber(Cycle(texts, i)));
}
BENCHMARK(BM_ParseNumber)->Name(Row("BM_ParseNumber"));

void BM_ParseInteger(benchmark::State& state)
{
    SetDecimalSeparator(U',');
    const std::array<std::string, 4> texts{"96", "2147483647", "  -$10", "0x7FFFFFFF"};
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseInteger(Cycle(texts, i)));
}
BENCHMARK(BM_ParseInteger)->Name(Row("BM_ParseInteger"));

ResultSheet HousesExample()
{
    ResultSheet sheet;
    // Choice 0 makes CalculatePopulation read the entries as houses and multiply each by its
    // tier's inhabitants per house.
    sheet.setChoice(kPopulationModeChoice, 0);
    const std::array<const char*, kTierCount> houses{"12", "7", "5", "3", "1"};
    for (size_t k = 0; k < kTiers.size(); ++k)
        sheet.setText(kTiers[k].entryField, houses[k]);
    return sheet;
}

void BM_RunMainCalculation(benchmark::State& state)
{
    SetDecimalSeparator(U',');
    // Built outside the loop, so filling in the entries is not timed. Passes after the first
    // overwrite result texts that are already there.
    ResultSheet sheet = HousesExample();
    for (auto _ : state) {
        RunMainCalculation(sheet);
        // Makes the compiler treat the sheet's memory as read here, so the writes of a pass cannot
        // be optimised away.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RunMainCalculation)->Name(Row("BM_RunMainCalculation"))->Unit(benchmark::kMicrosecond);

void BM_CalculateTax(benchmark::State& state)
{
    SetDecimalSeparator(U',');
    ResultSheet sheet = HousesExample();
    // CalculateTax parses the copy fields, which CalculatePopulation fills, so one untimed main
    // calculation has to come first.
    RunMainCalculation(sheet);
    // Level 1 picks the second rate of each tier's table.
    for (const auto& tier : kTiers)
        sheet.setChoice(tier.taxLevelChoice, 1);
    for (auto _ : state) {
        CalculateTax(sheet);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CalculateTax)->Name(Row("BM_CalculateTax"))->Unit(benchmark::kMicrosecond);

void BM_CalculateMaterials(benchmark::State& state)
{
    SetDecimalSeparator(U',');
    ResultSheet sheet = HousesExample();
    RunMainCalculation(sheet);
    ExpansionSheet expansion;
    // An unticked chain is skipped before its count is parsed, so ticking all of them times the
    // longest path.
    for (const auto& chain : kChainCosts)
        expansion.setChoice(chain.checkBox, 1);
    for (auto _ : state) {
        CalculateMaterials(sheet, expansion);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CalculateMaterials)->Name(Row("BM_CalculateMaterials"))->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
