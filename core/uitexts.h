#pragma once

// The windows' own texts that no calculation reads: titles, page and group
// captions (their blanks are part of them), headings, radio items, button
// captions, hints, notes and the production chains list. The desktop windows
// and the web page both take them from here, so the two never drift apart.
// UTF-8, shown exactly as written, spelling included.

#include "tables.h"

#include <array>
#include <string>

namespace velmora::inline VELMORA_CORE_NAMESPACE
{

// Main window. The title ends with the shown version ("1.06").
inline constexpr const char* kMainTitlePrefix = "Quirrel's Velmora Rechner v";
inline constexpr const char* kCalculatorPageCaption = "Rechner";
inline constexpr const char* kTaxPageCaption = "Steuer-Einnahmen";
inline constexpr const char* kCalculateCaption = "Berechnen";

inline constexpr const char* kEntriesHeading = "Anzahl der Häuser oder Einwohner:";
inline constexpr const char* kPopulationModeCaption = " Auswahl ";
inline constexpr std::array<const char*, 2> kPopulationModeItems{"Häuser", "Einwohner"};

inline constexpr const char* kConsumptionHeading = "Verbrauch der Einwohner";
inline constexpr const char* kConsumptionUnitHeading = "Angaben in Tonnen pro Minuten";

inline constexpr const char* kBuildingsHeading = "Benötigte Gebäude";
inline constexpr const char* kFoodChoiceNote =
    "Zur Auswahl, man muss nur eines der 3 Produktionsketten aufbauen";
inline constexpr const char* kColonialCaption = " Kolonialware ";
inline constexpr const char* kColonialNote = "Zukaufen bei Völker oder Piraten oder Händler";

inline constexpr const char* kChainsCommand = "Produktionsketten";
inline constexpr const char* kSaveCommand = "Datei speichern";
inline constexpr const char* kPrintCommand = "Datei drucken";
inline constexpr const char* kExpansionCommand = "Bedarf an Material zur Expansion";

inline constexpr const char* kTaxLevelCaption = " Steuerniveau ";
inline constexpr int kTaxRuleHyphens = 102;
inline constexpr const char* kTaxTotalCaption = "Gesamt:";
inline constexpr const char* kTaxCommandHint = "Zuerst Angaben zur Bevölkerung";
inline constexpr const char* kTaxNote = "zuerst Angaben zur Bevölkerung";

// The name the report is offered under.
inline constexpr const char* kReportFileName = "Velmora_Verbrauch.txt";

// Production chains window.
inline constexpr const char* kChainsTitle = "Produktionsketten";
extern const std::array<const char*, 18> kChainLines;

// Expansion materials window.
inline constexpr const char* kExpansionTitle = "Angabe zum benötigten Material bei Expansion";
inline constexpr const char* kChainChoiceCaption = " Auswahl ";
inline constexpr const char* kIslandsCaption = " Anzahl der zu besiedelnden Inseln ";
inline constexpr const char* kMarketHousesCaption = " Anzahl der Markthäuser ";

// The web page's close button of its secondary windows (a desktop frame
// brings its own).
inline constexpr const char* kCloseCommand = "Schließen";

// What a screen reader says before a result's number. No text names the
// tiers on screen, so their entries, tax levels and taxes carry the name.
inline constexpr const char* kTaxLevelReaderPrefix = "Steuerniveau der ";
inline constexpr const char* kTaxReaderPrefix = "Steuer der ";
inline constexpr const char* kTaxTotalReaderName = "Gesamt";

// A command's error as the error box shows it: a "." is added when the last
// character sorts after "." (every conversion message ends with a letter).
std::string ErrorBoxText(std::string message);
// What the box says of anything else a command throws: that is a fault of
// the program, not of the input, and its own text belongs in the log.
inline constexpr const char* kInternalErrorText =
    "Interner Programmfehler: der Befehl wurde abgebrochen";

// "Bäcker:" -> "Bäcker"; a caption two chains share ("Walfänger:") takes its
// chain's name along: "Walfänger (Lampenöl)".
std::string BuildingReaderCaption(const BuildingRow& row);

} // namespace velmora::inline VELMORA_CORE_NAMESPACE
