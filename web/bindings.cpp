// The core for the web page: one Calculator per page holds the main window's
// sheet, the expansion window's sheet and the report buffer, as the desktop
// program's windows do; the page's controls read and write the fields by
// name. Commands return the error box's text, empty when they succeeded, so
// the page shows failures in its own box. Layout() hands the page every
// table and text it builds itself from, as JSON.

#include "calculation.h"
#include "reporttext.h"
#include "uitexts.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace
{

using velmora::ExpansionSheet;
using velmora::ResultSheet;

// A command's outcome as the desktop's error box gives it: empty when it
// succeeded, the error's message when the input was at fault, and for
// anything else the internal-error text, the details to the console.
std::string run(const std::function<void()>& command)
{
    std::string what = "unknown exception";
    try {
        command();
        return {};
    } catch (const velmora::Error& error) {
        return velmora::ErrorBoxText(error.message());
    } catch (const std::exception& error) {
        what = error.what();
    } catch (...) {
    }
    std::fprintf(stderr, "Internal error: %s\n", what.c_str());
    return velmora::ErrorBoxText(velmora::kInternalErrorText);
}

class Calculator
{
public:
    std::string text(const std::string& field) const { return sheet_.text(field); }
    void setText(const std::string& field, const std::string& text) { sheet_.setText(field, text); }
    int choice(const std::string& name) const { return sheet_.choice(name); }
    void setChoice(const std::string& name, int index) { sheet_.setChoice(name, index); }

    // The texts of several fields at once, names and texts one a line: the
    // page reads every result after a command, and one call costs less than
    // forty. Result texts are numbers and never hold a line break.
    std::string texts(const std::string& names) const { return joined(sheet_, names); }
    std::string expansionTexts(const std::string& names) const
    {
        return joined(expansion_, names);
    }

    std::string expansionText(const std::string& field) const { return expansion_.text(field); }
    void setExpansionText(const std::string& field, const std::string& text)
    {
        expansion_.setText(field, text);
    }
    int expansionChoice(const std::string& name) const { return expansion_.choice(name); }
    void setExpansionChoice(const std::string& name, int index)
    {
        expansion_.setChoice(name, index);
    }

    // "Berechnen" of the calculator page; the tax command is enabled once
    // this has finished.
    std::string calculate()
    {
        return run([this] {
            velmora::RunMainCalculation(sheet_);
            taxEnabled_ = true;
        });
    }
    bool taxEnabled() const { return taxEnabled_; }
    std::string calculateTax()
    {
        return run([this] { velmora::CalculateTax(sheet_); });
    }
    std::string calculateMaterials()
    {
        return run([this] { velmora::CalculateMaterials(sheet_, expansion_); });
    }

    // Composed afresh at every save or print, as the desktop does: a report
    // taken after a new calculation holds that calculation's results.
    std::vector<std::string> reportLines() const { return velmora::ComposeReport(sheet_); }
    emscripten::val reportFile()
    {
        const std::string bytes = velmora::EncodeWindows1252Lines(reportLines());
        return emscripten::val::global("Uint8Array")
            .new_(emscripten::typed_memory_view(bytes.size(),
                                                reinterpret_cast<const unsigned char*>(bytes.data())));
    }

private:
    static std::string joined(const velmora::FieldSheet& sheet, const std::string& names)
    {
        std::string out;
        std::size_t start = 0;
        while (start <= names.size()) {
            const std::size_t end = std::min(names.find('\n', start), names.size());
            if (start > 0)
                out += '\n';
            out += sheet.text(std::string_view(names).substr(start, end - start));
            start = end + 1;
        }
        return out;
    }

    ResultSheet sheet_;
    ExpansionSheet expansion_;
    bool taxEnabled_ = false;
};

// The page passes the first code point of the locale's decimal symbol.
void setDecimalSeparator(unsigned codePoint)
{
    velmora::SetDecimalSeparator(static_cast<char32_t>(codePoint));
}

// A small JSON writer: the tables hold only plain UTF-8 texts and integers.
class Json
{
public:
    Json& raw(const std::string& s)
    {
        comma();
        out_ += s;
        return *this;
    }
    Json& key(const char* name)
    {
        comma();
        string(name);
        out_ += ':';
        pending_ = false;
        return *this;
    }
    Json& str(const char* s)
    {
        comma();
        if (s)
            string(s);
        else
            out_ += "null";
        return *this;
    }
    Json& str(const std::string& s) { return str(s.c_str()); }
    Json& num(long long n) { return raw(std::to_string(n)); }
    Json& open(char bracket)
    {
        comma();
        out_ += bracket;
        pending_ = false;
        return *this;
    }
    Json& close(char bracket)
    {
        out_ += bracket;
        pending_ = true;
        return *this;
    }
    const std::string& text() const { return out_; }

private:
    void comma()
    {
        if (pending_)
            out_ += ',';
        pending_ = true;
    }
    void string(const char* s)
    {
        out_ += '"';
        for (; *s; ++s) {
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
    bool pending_ = false;
};

template <typename Range> void strings(Json& json, const char* name, const Range& range)
{
    json.key(name).open('[');
    for (const char* s : range)
        json.str(s);
    json.close(']');
}

std::string layout()
{
    namespace v = velmora;
    Json j;
    j.open('{');
    // The build defines the shown version ("1.06").
    j.key("title").str(std::string(v::kMainTitlePrefix) + VELMORA_SHOWN_VERSION);
    j.key("texts").open('{');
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
    return j.text();
}

} // namespace

EMSCRIPTEN_BINDINGS(velmora)
{
    using namespace emscripten;
    register_vector<std::string>("StringList");
    class_<Calculator>("Calculator")
        .constructor<>()
        .function("text", &Calculator::text)
        .function("texts", &Calculator::texts)
        .function("expansionTexts", &Calculator::expansionTexts)
        .function("setText", &Calculator::setText)
        .function("choice", &Calculator::choice)
        .function("setChoice", &Calculator::setChoice)
        .function("expansionText", &Calculator::expansionText)
        .function("setExpansionText", &Calculator::setExpansionText)
        .function("expansionChoice", &Calculator::expansionChoice)
        .function("setExpansionChoice", &Calculator::setExpansionChoice)
        .function("calculate", &Calculator::calculate)
        .function("taxEnabled", &Calculator::taxEnabled)
        .function("calculateTax", &Calculator::calculateTax)
        .function("calculateMaterials", &Calculator::calculateMaterials)
        .function("reportLines", &Calculator::reportLines)
        .function("reportFile", &Calculator::reportFile);
    function("setDecimalSeparator", &setDecimalSeparator);
    function("layout", &layout);
}
