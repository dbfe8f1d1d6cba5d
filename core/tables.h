#pragma once

#include <array>
#include <cstdint>

namespace velmora
{

// The game's figures, kept as data; the calculations and the windows walk
// these tables. Rates are double constants on purpose: the calculations
// multiply them in extended precision exactly as written here.

inline constexpr int kTierCount = 5;
inline constexpr int kTaxLevelCount = 3;

struct PopulationTier {
    const char* name;         // "Pioniere", ...
    const char* entryField;   // what the user typed
    const char* workingField; // inhabitants, read by the consumption
    const char* copyField;    // inhabitants, read by tax and report
    std::int32_t inhabitantsPerHouse;
    const char* taxLevelChoice; // radio group of the tax page
    const char* taxField;
    std::array<double, kTaxLevelCount> taxRates; // "dunkelgrün", "hellgrün", "orange"
};

extern const std::array<PopulationTier, kTierCount> kTiers;
extern const std::array<const char*, kTaxLevelCount> kTaxLevelNames;
inline constexpr const char* kPopulationModeChoice = "RadioGroup1"; // 0 houses, 1 inhabitants
inline constexpr const char* kTaxTotalField = "Label59";

// A good's consumption is a short chain of terms: the first is written, each
// further one is added to the value read back from the field. The grouping of
// tiers is part of the result's digits.
struct ConsumptionTerm {
    unsigned tiers; // bit k: tier k of kTiers
    double rate;    // tons per minute per inhabitant
};

struct Good {
    const char* resultField;
    const char* caption;
    int termCount;
    std::array<ConsumptionTerm, 3> terms;
};

extern const std::array<Good, 9> kGoods;

// One row of a production chain. Processing rows read a consumption field,
// dependent rows the row they depend on, after it has been written.
struct BuildingRow {
    const char* field;
    const char* caption; // label beside the field
    const char* group;   // caption of the group box
    const char* source;  // field read back
    bool divide;         // else multiply
    int factor;
    bool roundUp;     // through RoundUpCount
    const char* hint; // tooltip of the caption label, or nullptr
};

extern const std::array<BuildingRow, 24> kBuildingRows;

struct MaterialAmounts {
    std::int32_t wood;
    std::int32_t tools;
    std::int32_t bricks;
    std::int32_t marble;
};

struct ChainCost {
    const char* checkBox;
    const char* caption;
    const char* chainField; // main window field counting the chains
    MaterialAmounts cost;
};

extern const std::array<ChainCost, 8> kChainCosts;
inline constexpr MaterialAmounts kIslandCost{6, 4, 0, 0};
inline constexpr MaterialAmounts kMarketHouseCost{5, 3, 0, 0};
inline constexpr const char* kIslandsField = "Edit1";
inline constexpr const char* kMarketHousesField = "Edit2";
inline constexpr std::array<const char*, 4> kMaterialFields{"Label1", "Label2", "Label3", "Label4"};
inline constexpr std::array<const char*, 4> kMaterialCaptions{"Holz", "Werkzeug", "Ziegel",
                                                              "Mamor"};

} // namespace velmora
