// The core for the web page: one Calculator per page holds the main window's
// sheet, the expansion window's sheet and the report buffer, as the desktop
// program's windows do; the page's controls read and write the fields by
// name. Commands return the error box's text, empty when they succeeded, so
// the page shows failures in its own box. The page's markup is written at
// build time (layout.cpp), so the module carries none of its tables.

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
}
