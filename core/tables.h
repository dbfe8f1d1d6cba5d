#pragma once

#include "extended.h" // the core's namespace

#include <array>
#include <cstdint>

namespace velmora::inline VELMORA_CORE_NAMESPACE
{

// The game's figures, kept as data; the calculations and the windows walk
// these tables. Rates are double constants on purpose: the calculations
// multiply them in extended precision exactly as written here.

inline constexpr int kTierCount = 5;
inline constexpr int kTaxLevelCount = 3;

// Report captions carry their blanks: each block of the report aligns its
// columns on its own, and some uneven widths are the report's layout.

struct PopulationTier {
    const char* name; // "Pioniere", ...
    const char* art;  // portrait artwork
    const char* reportCaption;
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
inline constexpr const char* kPopulationModeChoice = "RadioGroup1";
inline constexpr int kHousesMode = 0;
inline constexpr int kInhabitantsMode = 1;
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
    const char* pictureBox; // the window's picture of the good
    const char* art;
    const char* reportCaption;
    int termCount;
    std::array<ConsumptionTerm, 3> terms;
};

extern const std::array<Good, 9> kGoods;

// The production chains the buildings are grouped by, in kBuildingChains order.
enum BuildingChain : int {
    kBreadChain,
    kMeatChain,
    kFishChain,
    kClothChain,
    kAlcoholChain,
    kTobaccoChain,
    kLampOilChain,
    kChocolateChain,
    kPerfumeChain,
    kJewelleryChain,
    kBuildingChainCount
};

struct BuildingChainInfo {
    const char* caption;       // of the group box
    const char* reportHeading; // nullptr: the chain is not in the report
};

extern const std::array<BuildingChainInfo, kBuildingChainCount> kBuildingChains;

// One row of a production chain. Processing rows read a consumption field,
// dependent rows the row they depend on, after it has been written.
struct BuildingRow {
    const char* field;
    const char* caption;       // label beside the field
    BuildingChain chain;       // its group box
    const char* reportCaption; // nullptr: not in the report
    const char* source;        // field read back
    bool divide;               // else multiply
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
struct Material {
    const char* field; // result of the expansion window
    const char* caption;
    const char* art;
};
inline constexpr std::array<Material, 4> kMaterials{{
    {"Label1", "Holz", "holz"},
    {"Label2", "Werkzeug", "werkzeug"},
    {"Label3", "Ziegel", "ziegel"},
    {"Label4", "Mamor", "marmor"},
}};

} // namespace velmora::inline VELMORA_CORE_NAMESPACE
