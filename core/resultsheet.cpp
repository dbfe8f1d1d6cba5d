/*
 * Keeps the fields and choices of a calculation in two maps whose names are fixed while a sheet is
 * built. The derived constructors walk the tables and register each name with a start value; later
 * reads and writes go through Find, which throws for a name that was not registered. A row added
 * to one of those tables therefore gets its field here without further code.
 */
#include "resultsheet.h"

#include "tables.h"

#include <stdexcept>

namespace velmora::inline VELMORA_CORE_NAMESPACE
{

namespace
{
// Map is deduced as const or not from the calling method, so one body serves getters and setters.
template <typename Map> auto& Find(Map& map, std::string_view name, const char* kind)
{
    const auto it = map.find(name);
    if (it == map.end())
        throw std::out_of_range(std::string("no ") + kind + " named " + std::string(name));
    return it->second;
}
} // namespace

const std::string& FieldSheet::text(std::string_view field) const
{
    return Find(texts_, field, "field");
}

void FieldSheet::setText(std::string_view field, std::string text)
{
    Find(texts_, field, "field") = std::move(text);
}

int FieldSheet::choice(std::string_view name) const
{
    return Find(choices_, name, "choice");
}

void FieldSheet::setChoice(std::string_view name, int index)
{
    Find(choices_, name, "choice") = index;
}

bool FieldSheet::hasText(std::string_view field) const
{
    return texts_.contains(field);
}

// Names come in the map's byte order, not in the order added: "Ed_Alk" stands before "Edit1".
std::vector<std::string> FieldSheet::textNames() const
{
    std::vector<std::string> names;
    for (const auto& [name, value] : texts_)
        names.push_back(name);
    return names;
}

// A name added twice keeps its first start value, because emplace leaves an existing entry alone.
void FieldSheet::addText(std::string name, std::string initial)
{
    texts_.emplace(std::move(name), std::move(initial));
}

void FieldSheet::addChoice(std::string name, int initial)
{
    choices_.emplace(std::move(name), initial);
}

ResultSheet::ResultSheet()
{
    addChoice(kPopulationModeChoice, 0);
    for (const auto& tier : kTiers) {
        addText(tier.entryField, "0");
        addText(tier.workingField, "0");
        addText(tier.copyField, "0");
        addText(tier.taxField, "0");
        addChoice(tier.taxLevelChoice, 0);
    }
    addText(kTaxTotalField, "0");
    for (const auto& good : kGoods)
        addText(good.resultField, "0");
    for (const auto& row : kBuildingRows)
        addText(row.field, "0");
}

ExpansionSheet::ExpansionSheet()
{
    for (const auto& chain : kChainCosts)
        addChoice(chain.checkBox, 0);
    addText(kIslandsField, "1");
    addText(kMarketHousesField, "0");
    for (const auto& material : kMaterials)
        addText(material.field, "0");
}

} // namespace velmora::inline VELMORA_CORE_NAMESPACE
