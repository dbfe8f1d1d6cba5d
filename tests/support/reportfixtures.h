/*
 * Holds two complete report files as byte strings, so one comparison covers wording, padding,
 * blank lines and line ends together. Both constants are built by Lines, which gives each listed
 * element its line end; a forgotten comma would therefore merge two lines into one. Letters
 * outside ASCII are written as hex escapes, which keeps the bytes independent of the encoding of
 * this source. A hex escape swallows every hex digit after it, so "B\xE4" and "ckerei" stand as
 * two adjacent literals: unsplit, the c would become part of the escape. The compiler joins such
 * neighbours, so they still form one line.
 */
#pragma once

// The report file's bytes of two runs, as the save must write them
// (Windows-1252, CR LF after every line).

#include <initializer_list>
#include <string>

namespace testsupport
{

// Ends every element with CR LF, the last one included: {"a", ""} gives five bytes, the letter and
// two line ends. An empty list gives an empty string. No element may be null.
inline std::string Lines(std::initializer_list<const char*> lines)
{
    std::string bytes;
    // The std::string is needed because + cannot join two character pointers.
    for (const char* line : lines)
        bytes += std::string(line) + "\r\n";
    return bytes;
}

// The file of a run without any calculation, byte for byte (Windows-1252).
inline const std::string kZeroReport = Lines({
    "Einwohner:",
    "",
    "Pioniere:     0",
    "Siedler:      0",
    "B\xFCrger:       0",
    "Kaufleute:    0",
    "Aristokraten: 0",
    "",
    "Ben\xF6tigte Ware:",
    "",
    "Nahrung:      0",
    "Stoffe:       0",
    "Alkohol:      0",
    "Tabak:        0",
    "Lampen\xF6l:     0",
    "Pralinen:     0",
    "Parfum:       0",
    "Schmuck:      0",
    "Kolonialware: 0",
    "",
    "Ben\xF6tigte Geb\xE4ude zur Produktion:",
    "",
    "Brot:",
    "    B\xE4"
    "ckerei:     0",
    "    M\xFChlen:       0",
    "    Getreidefarm: 0",
    "Stoffe:",
    "    Webstube:  0",
    "    Schaffarm: 0",
    "Alkohol:",
    "    Brauerei: 0",
    "    Hopfenplantage:    0",
    "Tabak:",
    "    Tabakverarbeitung: 0",
    "    Tabakplantage:     0",
    "Lampen\xF6l:",
    "    Transiederei: 0",
    "    Walf\xE4nger:    0",
    "Pralinen:",
    "    Konfiserie:    0",
    "    Imkerei:       0",
    "    Kakaoplantagen: 0",
    "Parfum:",
    "    Parf\xFCmerie:      0",
    "    Walf\xE4nger:       0",
    "    Ambraproduktion: 0",
    "    Gew\xE4"
    "chshaus:     0",
    "Schmuck:",
    "    Goldschmiede:    0",
    "    Goldmiene:       0",
    "    Edelsteinmiene:  0",
});

// 1000 inhabitants in every tier.
inline const std::string kThousandReport = Lines({
    "Einwohner:",
    "",
    "Pioniere:     1000",
    "Siedler:      1000",
    "B\xFCrger:       1000",
    "Kaufleute:    1000",
    "Aristokraten: 1000",
    "",
    "Ben\xF6tigte Ware:",
    "",
    "Nahrung:      40",
    "Stoffe:       23,5",
    "Alkohol:      18,25",
    "Tabak:        12",
    "Lampen\xF6l:     6",
    "Pralinen:     6",
    "Parfum:       4",
    "Schmuck:      2,9",
    "Kolonialware: 3,2",
    "",
    "Ben\xF6tigte Geb\xE4ude zur Produktion:",
    "",
    "Brot:",
    "    B\xE4"
    "ckerei:     7",
    "    M\xFChlen:       14",
    "    Getreidefarm: 28",
    "Stoffe:",
    "    Webstube:  12",
    "    Schaffarm: 24",
    "Alkohol:",
    "    Brauerei: 10",
    "    Hopfenplantage:    20",
    "Tabak:",
    "    Tabakverarbeitung: 4",
    "    Tabakplantage:     8",
    "Lampen\xF6l:",
    "    Transiederei: 3",
    "    Walf\xE4nger:    1",
    "Pralinen:",
    "    Konfiserie:    3",
    "    Imkerei:       6",
    "    Kakaoplantagen: 6",
    "Parfum:",
    "    Parf\xFCmerie:      2",
    "    Walf\xE4nger:       1",
    "    Ambraproduktion: 2",
    "    Gew\xE4"
    "chshaus:     4",
    "Schmuck:",
    "    Goldschmiede:    2",
    "    Goldmiene:       1",
    "    Edelsteinmiene:  1",
});

} // namespace testsupport
