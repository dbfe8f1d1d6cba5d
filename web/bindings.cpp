// The core as the page sees it: the calculator's sheet of named texts and
// choices, its commands, and the report's bytes. A command's error comes back
// as its message, the text the desktop program shows in its box; an empty
// message means success.

#include "calculation.h"
#include "reporttext.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <string>
#include <vector>

namespace
{

using namespace velmora;

template <void (*Command)(ResultSheet&)>
std::string Run(ResultSheet& sheet)
{
    try {
        Command(sheet);
        return {};
    } catch (const Error& error) {
        return error.message();
    }
}

// The file "Datei speichern" writes: Windows-1252, CR LF, as a Uint8Array.
emscripten::val ReportBytes(const ResultSheet& sheet)
{
    const std::string bytes = EncodeWindows1252Lines(ComposeReport(sheet));
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    // A copy: the view points into wasm memory, which may move.
    return emscripten::val(emscripten::typed_memory_view(bytes.size(), data)).call<emscripten::val>("slice");
}

// Free functions rather than FieldSheet's members: embind would hold a
// member of the unregistered base back for good. Names cross as std::string:
// embind has no string_view.
std::string Text(const ResultSheet& sheet, const std::string& field)
{
    return sheet.text(field);
}

void SetText(ResultSheet& sheet, const std::string& field, const std::string& text)
{
    sheet.setText(field, text);
}

int Choice(const ResultSheet& sheet, const std::string& name)
{
    return sheet.choice(name);
}

void SetChoice(ResultSheet& sheet, const std::string& name, int index)
{
    sheet.setChoice(name, index);
}

bool HasText(const ResultSheet& sheet, const std::string& field)
{
    return sheet.hasText(field);
}

std::vector<std::string> TextNames(const ResultSheet& sheet)
{
    return sheet.textNames();
}

std::vector<std::string> ReportLines(const ResultSheet& sheet)
{
    return ComposeReport(sheet);
}

} // namespace

EMSCRIPTEN_BINDINGS(velmora)
{
    using namespace emscripten;
    register_vector<std::string>("StringVector");

    class_<ResultSheet>("ResultSheet")
        .constructor<>()
        .function("text", &Text)
        .function("setText", &SetText)
        .function("choice", &Choice)
        .function("setChoice", &SetChoice)
        .function("hasText", &HasText)
        .function("textNames", &TextNames)
        .function("calculate", &Run<RunMainCalculation>)
        .function("calculateTax", &Run<CalculateTax>)
        .function("reportLines", &ReportLines)
        .function("reportBytes", &ReportBytes);
}
