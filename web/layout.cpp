// Writes the web page's tables and texts as JSON on standard output, at
// build time: the page's markup is generated from them (web/prerender.mjs),
// so the first frame needs no module, and the module carries no tables. The
// fields' texts of fresh sheets go with them: the page shows those before
// the module is ready.
//
//     node velmora_layout.js > layout.json

#include "calculation.h"
#include "resultsheet.h"
#include "uitexts.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace
{

// A small JSON writer: the tables hold only plain UTF-8 texts and integers.
class Json
{
public:
    // Appends s unescaped, so it must already be a complete JSON value; num() passes decimal
    // digits.
    Json& raw(const std::string& s)
    {
        comma();
        out_ += s;
        return *this;
    }
    // Clearing pending_ after the colon keeps the value that follows from getting a comma. After
    // an opening brace, key("a").num(1).key("b") gives "a":1,"b": because num() leaves pending_
    // set again for the second key.
    Json& key(const char* name)
    {
        comma();
        string(name);
        out_ += ':';
        pending_ = false;
        return *this;
    }
    // A null pointer becomes the JSON literal null, so a table entry without a text stays distinct
    // from an empty string.
    Json& str(const char* s)
    {
        comma();
        if (s)
            string(s);
        else
            out_ += "null";
        return *this;
    }
    // Goes through c_str(), so a text would end at its first NUL character.
    Json& str(const std::string& s) { return str(s.c_str()); }
    Json& num(long long n) { return raw(std::to_string(n)); }
    // The bracket is itself a value in the enclosing list, hence the comma check first; inside it
    // the first element needs none. Nesting isn't checked: callers must pair each open() with the
    // matching close().
    Json& open(char bracket)
    {
        comma();
        out_ += bracket;
        pending_ = false;
        return *this;
    }
    // Writes no comma before the bracket, and marks the whole object or array as a finished value,
    // so a following sibling is separated even when the brackets are empty.
    Json& close(char bracket)
    {
        out_ += bracket;
        pending_ = true;
        return *this;
    }
    const std::string& text() const { return out_; }

private:
    // Called before every key, value and opening bracket. It also sets pending_, so callers that
    // start something new, key() and open(), must clear it afterwards.
    void comma()
    {
        if (pending_)
            out_ += ',';
        pending_ = true;
    }
    // Needs a non-null pointer; str() handles null before calling.
    void string(const char* s)
    {
        out_ += '"';
        for (; *s; ++s) {
            // Where char is signed, UTF-8 bytes from 0x80 up would be negative and fall into the
            // control character branch; as unsigned they are copied through unchanged.
            const unsigned char c = static_cast<unsigned char>(*s);
            if (c == '"' || c == '\\') {
                out_ += '\\';
                out_ += static_cast<char>(c);
            } else if (c < 0x20) {
                static const char hex[] = "0123456789abcdef";
                out_ += "\\u00";
                out_ += hex[c >> 4];
                out_ += hex[c & 15];
            } else {
                out_ += static_cast<char>(c);
            }
        }
        out_ += '"';
    }

    std::string out_;
    // True when something complete precedes the write position at the current level, so the next
    // item needs a comma.
    bool pending_ = false;
};

template <typename Range> void strings(Json& json, const char* name, const Range& range)
{
    json.key(name).open('[');
    for (const char* s : range)
        json.str(s);
    json.close(']');
}

// Writes one complete object as a value, so the caller must have written its key first. Key names
// and nesting are what the markup generator reads; a renamed key must change there too.
void layout(Json& j)
{
    namespace v = velmora;
    j.open('{');
    // The build defines the shown version ("1.06").
    j.key("title").str(std::string(v::kMainTitlePrefix) + VELMORA_SHOWN_VERSION);
    j.key("texts").open('{');
    // The first member is the JSON key, the second its text. Some texts are captions, others the
    // names of sheet fields or choices, such as taxTotalField.
    const std::pair<const char*, const char*> texts[] = {
        {"calculatorPage", v::kCalculatorPageCaption},
        {"taxPage", v::kTaxPageCaption},
        {"calculate", v::kCalculateCaption},
        {"entriesHeading", v::kEntriesHeading},
        {"populationMode", v::kPopulationModeCaption},
        {"populationModeChoice", v::kPopulationModeChoice},
        {"consumptionHeading", v::kConsumptionHeading},
        {"consumptionUnitHeading", v::kConsumptionUnitHeading},
        {"buildingsHeading", v::kBuildingsHeading},
        {"foodChoiceNote", v::kFoodChoiceNote},
        {"colonialCaption", v::kColonialCaption},
        {"colonialNote", v::kColonialNote},
        {"chainsCommand", v::kChainsCommand},
        {"saveCommand", v::kSaveCommand},
        {"printCommand", v::kPrintCommand},
        {"expansionCommand", v::kExpansionCommand},
        {"taxLevel", v::kTaxLevelCaption},
        {"taxTotal", v::kTaxTotalCaption},
        {"taxTotalField", v::kTaxTotalField},
        {"taxCommandHint", v::kTaxCommandHint},
        {"taxNote", v::kTaxNote},
        {"taxLevelReaderPrefix", v::kTaxLevelReaderPrefix},
        {"taxReaderPrefix", v::kTaxReaderPrefix},
        {"taxTotalReaderName", v::kTaxTotalReaderName},
        {"chainsTitle", v::kChainsTitle},
        {"expansionTitle", v::kExpansionTitle},
        {"chainChoice", v::kChainChoiceCaption},
        {"islands", v::kIslandsCaption},
        {"islandsField", v::kIslandsField},
        {"marketHouses", v::kMarketHousesCaption},
        {"marketHousesField", v::kMarketHousesField},
        {"close", v::kCloseCommand},
        {"reportFileName", v::kReportFileName},
    };
    for (const auto& [name, text] : texts)
        j.key(name).str(text);
    // What the box says when the program itself fails, as on the desktop.
    j.key("internalError").str(v::ErrorBoxText(v::kInternalErrorText));
    j.key("taxRuleHyphens").num(v::kTaxRuleHyphens);
    j.close('}');

    strings(j, "populationModes", v::kPopulationModeItems);
    strings(j, "taxLevels", v::kTaxLevelNames);
    strings(j, "chainLines", v::kChainLines);

    j.key("tiers").open('[');
    for (const auto& t : v::kTiers) {
        j.open('{');
        j.key("name").str(t.name).key("art").str(t.art).key("entry").str(t.entryField);
        j.key("taxChoice").str(t.taxLevelChoice).key("tax").str(t.taxField);
        j.key("copy").str(t.copyField); // the inhabitants the tax reads
        j.close('}');
    }
    j.close(']');

    j.key("goods").open('[');
    for (const auto& g : v::kGoods) {
        j.open('{');
        j.key("field").str(g.resultField).key("caption").str(g.caption).key("art").str(g.art);
        j.close('}');
    }
    j.close(']');

    j.key("chains").open('[');
    for (int c = 0; c < v::kBuildingChainCount; ++c) {
        j.open('{');
        j.key("caption").str(v::kBuildingChains[c].caption);
        j.key("rows").open('[');
        // The whole row table is scanned once per chain, so rows needn't be grouped by chain and
        // keep their table order within it. A row whose chain index is outside the loop's range
        // appears nowhere in the layout.
        for (const auto& row : v::kBuildingRows) {
            if (row.chain != c)
                continue;
            j.open('{');
            j.key("field").str(row.field).key("caption").str(row.caption);
            j.key("reader").str(v::BuildingReaderCaption(row)).key("hint").str(row.hint);
            j.close('}');
        }
        j.close(']');
        j.close('}');
    }
    j.close(']');

    j.key("chainCosts").open('[');
    for (const auto& c : v::kChainCosts) {
        j.open('{');
        // This names a check box, not a text field, so main() lists no initial text for it.
        j.key("field").str(c.checkBox).key("caption").str(c.caption);
        j.close('}');
    }
    j.close(']');

    j.key("materials").open('[');
    for (const auto& m : v::kMaterials) {
        j.open('{');
        j.key("field").str(m.field).key("caption").str(m.caption).key("art").str(m.art);
        j.close('}');
    }
    j.close(']');
    j.close('}');
}


// Every field a fresh sheet shows, by name.
template <typename Sheet, typename Names> void values(Json& j, const Sheet& sheet, const Names& names)
{
    // Names become object keys, so they should be unique and must be fields of the given sheet.
    j.open('{');
    for (const std::string& name : names)
        j.key(name.c_str()).str(sheet.text(name));
    j.close('}');
}

} // namespace

// Builds one object with the keys layout, values and expansionValues in memory, then prints it in
// a single write.
int main()
{
    namespace v = velmora;
    Json j;
    j.open('{');
    j.key("layout");
    layout(j);

    // The names come from the same tables that layout() writes, so an initial text can be matched
    // to its control by name. The tiers' copy fields are left out here.
    std::vector<std::string> fields;
    for (const auto& t : v::kTiers) {
        fields.push_back(t.entryField);
        fields.push_back(t.taxField);
    }
    for (const auto& g : v::kGoods)
        fields.push_back(g.resultField);
    for (const auto& row : v::kBuildingRows)
        fields.push_back(row.field);
    fields.push_back(v::kTaxTotalField);
    // No calculation runs on this sheet, so its texts are the ones construction leaves.
    const v::ResultSheet sheet;
    j.key("values");
    values(j, sheet, fields);

    // Kept apart from the main fields because these names are looked up in the expansion sheet.
    std::vector<std::string> expansion{v::kIslandsField, v::kMarketHousesField};
    for (const auto& m : v::kMaterials)
        expansion.push_back(m.field);
    const v::ExpansionSheet expansionSheet;
    j.key("expansionValues");
    values(j, expansionSheet, expansion);
    j.close('}');
    std::fputs(j.text().c_str(), stdout);
    std::fputc('\n', stdout);
    return 0;
}
