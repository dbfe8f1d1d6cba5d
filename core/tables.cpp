/*
 * Holds the figures for consumption, buildings, tax and expansion costs as constant tables without
 * logic. The tables are linked by field names: a good's result field is the source of a building
 * row, and that row's field can be the source of later rows or the chain count of an expansion
 * cost. ResultSheet registers the same names, so a renamed field must change in every column that
 * uses it. Building rows must stay behind the row they read: 13 in Ed_Nahrung gives 13 / 6,
 * rounded up to 3 bakeries, and those give 6 mills and 12 farms.
 */
#include "tables.h"

namespace velmora::inline VELMORA_CORE_NAMESPACE
{

namespace
{
// The bits follow the row order of kTiers, so moving or inserting a tier there means renumbering
// here. S | B is 2 + 4 = 6 and selects the second and third row. Within one good a tier appears in
// a single term; in two terms its inhabitants would be counted twice.
constexpr unsigned P = 1u << 0, S = 1u << 1, B = 1u << 2, K = 1u << 3, A = 1u << 4;
} // namespace

// clang-format off
// One row per line reads as the table it is.
const std::array<PopulationTier, kTierCount> kTiers{{
    {"Pioniere", "pioniere", "Pioniere:     ", "Edit1", "Ed_Pio", "Lb_Pioniere", 8, "RadioGroup2", "Label53", {0.66, 0.75, 0.81}},
    {"Siedler", "siedler", "Siedler:      ", "Edit2", "Ed_Sie", "Lb_Siedler", 13, "RadioGroup3", "Label54", {0.87, 0.97, 1.09}},
    {"Bürger", "buerger", "Bürger:       ", "Edit3", "Ed_Bue", "Lb_Buerger", 20, "RadioGroup4", "Label55", {1.22, 1.4, 1.53}},
    {"Kaufleute", "kaufleute", "Kaufleute:    ", "Edit4", "Ed_Kau", "Lb_Kaufis", 30, "RadioGroup5", "Label56", {1.5, 1.76, 2.0}},
    {"Aristokraten", "aristokraten", "Aristokraten: ", "Edit5", "Ed_ari", "Lb_Aris", 40, "RadioGroup6", "Label57", {2.23, 2.33, 2.5}},
}};

// clang-format on

const std::array<const char*, kTaxLevelCount> kTaxLevelNames{"dunkelgrün", "hellgrün", "orange"};

// clang-format off
const std::array<Good, 9> kGoods{{
    {"Ed_Nahrung", "Nahrung", "Image2", "nahrung", "Nahrung:      ", 1, {{{P | S | B | K | A, 0.008}}}},
    {"Ed_Stoffe", "Stoffe", "Image3", "stoffe", "Stoffe:       ", 3, {{{P | S | B, 0.005}, {K, 0.0045}, {A, 0.004}}}},
    {"Ed_Alk", "Alkohol", "Image1", "alkohol", "Alkohol:      ", 3, {{{S | B, 0.005}, {K, 0.0045}, {A, 0.00375}}}},
    {"Ed_Tabak", "Tabakwaren", "Image5", "tabak", "Tabak:        ", 1, {{{S | B | K | A, 0.003}}}},
    {"Ed_Lampenoel", "Lampenöl", "Image6", "lampenoel", "Lampenöl:     ", 1, {{{B | K | A, 0.002}}}},
    {"Ed_Pralinen", "Pralinen", "Image4", "pralinen", "Pralinen:     ", 1, {{{B | K | A, 0.002}}}},
    {"Ed_Parfum", "Parfüm", "Image8", "parfum", "Parfum:       ", 1, {{{K | A, 0.002}}}},
    {"Ed_Schmuck", "Schmuck", "Image9", "schmuck", "Schmuck:      ", 1, {{{K | A, 0.00145}}}},
    {"Ed_Kolonial", "Kolonialware", "Image7", "kolonial", "Kolonialware: ", 1, {{{K | A, 0.0016}}}},
}};
// clang-format on

namespace
{
// The amounts in these hints are plain text, and nothing ties them to the factors in
// kBuildingRows, so both must be changed together. Here the 4 and the 2 are the factors of Label40
// and Label39.
constexpr const char* kBreadHint = "Benötigt 4 Getreidefarmen + 2 Mühlen";
constexpr const char* kMeatHint = "Benötigt 2 Rinderfarmen";
constexpr const char* kClothHint = "Benötigt 2 Schaffarmen";
constexpr const char* kAlcoholHint = "Benötigt 2 Rohstoffeproduktionen";
constexpr const char* kTobaccoHint = "Benötigt 2 Tabakplantagen";
// The third is the Div 3 of row Label45: 4 in Lb_transiederei gives 1.33, rounded up to 2.
// kChainCosts counts the lamp oil chains by that row, so its cost is charged 2 times here, not 4.
constexpr const char* kLampOilHint = "Benötigt 1/3 Walfänger";
constexpr const char* kChocolateHint = "Benötigt 2 Imkereien + 2 Kakaoplantagen";
// Shared by four rows, each with its own share of this text: 4 in Lb_parfuemerei gives 2 in
// Label48 (4 / 3 rounded up), 4 in Label49 and 8 in Label50.
constexpr const char* kPerfumeHint = "Benötigt 1/3 Walfänger + 1 Ambraproduktion + 2 Gewächshäuser";
// Each half is a Div 2 row rounded up on its own, so 3 in Lb_goldschmiede gives 2 in Label51 and 2
// in Label52.
constexpr const char* kJewelleryHint = "Benötigt 1/2 Edelsteinmiene + 1/2 Goldmiene";
// Names for the two bool columns of BuildingRow; a flag put in the wrong column would still
// compile. Every Div row is also Up, since a quotient can have a fraction. Exact stands only on
// Mul rows whose source was already rounded up, where the product is whole anyway.
constexpr bool Div = true, Mul = false, Up = true, Exact = false;
} // namespace

// Indexed by BuildingChain, so the entries must keep the order of the enum. The size comes from
// the enum too, but a forgotten entry still compiles and leaves null pointers at the end. The
// chains without a heading have no reportCaption in their rows either.
const std::array<BuildingChainInfo, kBuildingChainCount> kBuildingChains{{
    {" Brot ", "Brot:"},
    {" Fleisch ", nullptr},
    {" Fisch / Fleisch", nullptr},
    {" Stoffe ", "Stoffe:"},
    {" Alkohol ", "Alkohol:"},
    {" Tabak ", "Tabak:"},
    {" Lampenöl ", "Lampenöl:"},
    {" Pralinen ", "Pralinen:"},
    {" Parfüm ", "Parfum:"},
    {" Schmuck ", "Schmuck:"},
}};

// Per bakery two mills and four grain farms, as the bakery's hint and the
// chain list say.
// clang-format off
const std::array<BuildingRow, 24> kBuildingRows{{
    {"Lb_Baecker", "Bäcker:", kBreadChain, "    Bäckerei:     ", "Ed_Nahrung", Div, 6, Up, kBreadHint},
    {"Label39", "Mühlen:", kBreadChain, "    Mühlen:       ", "Lb_Baecker", Mul, 2, Exact, nullptr},
    {"Label40", "Getreidefarm:", kBreadChain, "    Getreidefarm: ", "Lb_Baecker", Mul, 4, Exact, nullptr},
    {"Lb_Fleischer", "Fleischerei:", kMeatChain, nullptr, "Ed_Nahrung", Div, 3, Up, kMeatHint},
    {"Label41", "Rinderfarm:", kMeatChain, nullptr, "Lb_Fleischer", Mul, 2, Exact, kMeatHint},
    {"Lb_Fischer", "Fischer/Jäger:", kFishChain, nullptr, "Ed_Nahrung", Div, 1, Up, nullptr},
    {"Lb_webstube", "Webstuben:", kClothChain, "    Webstube:  ", "Ed_Stoffe", Div, 2, Up, kClothHint},
    {"Label42", "Schaffarm:", kClothChain, "    Schaffarm: ", "Lb_webstube", Mul, 2, Exact, nullptr},
    {"Lb_brauerei", "Rumbrennerei/Brauerei:", kAlcoholChain, "    Brauerei: ", "Ed_Alk", Div, 2, Up, kAlcoholHint},
    {"Label43", "Rohstoffeproduktionen:", kAlcoholChain, "    Hopfenplantage:    ", "Lb_brauerei", Mul, 2, Exact, kAlcoholHint},
    {"Lb_tabakverarbeiter", "Tabakverareitung:", kTobaccoChain, "    Tabakverarbeitung: ", "Ed_Tabak", Div, 3, Up, kTobaccoHint},
    {"Label44", "Tabakplantage:", kTobaccoChain, "    Tabakplantage:     ", "Lb_tabakverarbeiter", Mul, 2, Exact, kTobaccoHint},
    {"Lb_transiederei", "Transiederei:", kLampOilChain, "    Transiederei: ", "Ed_Lampenoel", Div, 2, Up, kLampOilHint},
    {"Label45", "Walfänger:", kLampOilChain, "    Walfänger:    ", "Lb_transiederei", Div, 3, Up, kLampOilHint},
    {"Lb_konfiserie", "Konfiserie:", kChocolateChain, "    Konfiserie:    ", "Ed_Pralinen", Div, 2, Up, kChocolateHint},
    {"Label46", "Imkerei:", kChocolateChain, "    Imkerei:       ", "Lb_konfiserie", Mul, 2, Up, kChocolateHint},
    {"Label47", "Kakaoplantagen:", kChocolateChain, "    Kakaoplantagen: ", "Lb_konfiserie", Mul, 2, Up, kChocolateHint},
    {"Lb_parfuemerei", "Parfümerie:", kPerfumeChain, "    Parfümerie:      ", "Ed_Parfum", Div, 2, Up, kPerfumeHint},
    {"Label48", "Walfänger:", kPerfumeChain, "    Walfänger:       ", "Lb_parfuemerei", Div, 3, Up, kPerfumeHint},
    {"Label49", "Ambraproduktion:", kPerfumeChain, "    Ambraproduktion: ", "Lb_parfuemerei", Mul, 1, Up, kPerfumeHint},
    {"Label50", "Gewächshaus:", kPerfumeChain, "    Gewächshaus:     ", "Lb_parfuemerei", Mul, 2, Up, kPerfumeHint},
    {"Lb_goldschmiede", "Goldschmiede:", kJewelleryChain, "    Goldschmiede:    ", "Ed_Schmuck", Div, 2, Up, kJewelleryHint},
    {"Label51", "Goldmiene:", kJewelleryChain, "    Goldmiene:       ", "Lb_goldschmiede", Div, 2, Up, kJewelleryHint},
    {"Label52", "Edelsteinmiene:", kJewelleryChain, "    Edelsteinmiene:  ", "Lb_goldschmiede", Div, 2, Up, kJewelleryHint},
}};
// clang-format on

const std::array<ChainCost, 8> kChainCosts{{
    {"CheckBox1", "Nahrung (Brot)", "Lb_Baecker", {27, 23, 26, 0}},
    {"CheckBox2", "Stoffe", "Lb_webstube", {11, 6, 0, 0}},
    {"CheckBox3", "Alkohol", "Lb_brauerei", {14, 12, 13, 0}},
    {"CheckBox4", "Rauchwaren", "Lb_tabakverarbeiter", {15, 12, 14, 0}},
    {"CheckBox5", "Lampenöl", "Label45", {17, 20, 28, 0}},
    {"CheckBox6", "Pralinen", "Lb_konfiserie", {23, 21, 22, 0}},
    {"CheckBox7", "Parfüm", "Label48", {47, 65, 78, 6}},
    {"CheckBox8", "Schmuck", "Label51", {38, 26, 26, 6}},
}};

} // namespace velmora::inline VELMORA_CORE_NAMESPACE
