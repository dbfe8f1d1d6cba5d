// What the desktop program shows and saves for the browser tests' cases, so
// that the page is compared with the native core, field by field and byte
// for byte:
//
//     velmora_reference_report SEPARATOR CASES OUTDIR
//
// CASES has one case a line, tab-separated: name, mode (0 houses,
// 1 inhabitants), the five entries, the five tax levels. For each case, on a
// fresh sheet: the main calculation, then (if it succeeded) the tax
// calculation; OUTDIR/NAME.fields gets every field as "name<TAB>text" (and
// "!error<TAB>message" for a failed command), OUTDIR/NAME.txt the report
// file's bytes as the desktop's "Datei speichern" writes them then.
// OUTDIR/initial.txt is the report of a sheet where nothing was calculated.

#include "calculation.h"
#include "reporttext.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::string report(const velmora::ResultSheet& sheet)
{
    return velmora::EncodeWindows1252Lines(velmora::ComposeReport(sheet));
}

void runCase(const std::vector<std::string>& cell, const std::string& outDir)
{
    velmora::ResultSheet sheet;
    sheet.setChoice(velmora::kPopulationModeChoice, std::stoi(cell.at(1)));
    for (int k = 0; k < velmora::kTierCount; ++k) {
        sheet.setText(velmora::kTiers[k].entryField, cell.at(2 + k));
        sheet.setChoice(velmora::kTiers[k].taxLevelChoice, std::stoi(cell.at(7 + k)));
    }
    std::string error;
    try {
        velmora::RunMainCalculation(sheet);
        velmora::CalculateTax(sheet);
    } catch (const velmora::Error& e) {
        error = e.message();
    }
    std::ostringstream fields;
    for (const std::string& name : sheet.textNames())
        fields << name << '\t' << sheet.text(name) << '\n';
    if (!error.empty())
        fields << "!error\t" << error << '\n';
    writeFile(outDir + "/" + cell[0] + ".fields", fields.str());
    writeFile(outDir + "/" + cell[0] + ".txt", report(sheet));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: " << argv[0] << " SEPARATOR CASES OUTDIR\n";
        return 2;
    }
    try {
        velmora::SetDecimalSeparator(static_cast<unsigned char>(argv[1][0]));
        const std::string outDir = argv[3];
        writeFile(outDir + "/initial.txt", report(velmora::ResultSheet{}));
        std::ifstream cases(argv[2]);
        std::string line;
        while (std::getline(cases, line)) {
            if (line.empty() || line[0] == '#')
                continue;
            std::vector<std::string> cell;
            std::istringstream fields(line);
            for (std::string c; std::getline(fields, c, '\t');)
                cell.push_back(c);
            while (cell.size() < 12)
                cell.emplace_back(); // a trailing empty entry
            runCase(cell, outDir);
        }
    } catch (const std::exception& e) {
        std::cerr << argv[0] << ": " << e.what() << '\n';
        return 1;
    }
    return 0;
}
