/*
 * Supplies the production chains list and builds two kinds of text at run time: error box messages
 * and the names a screen reader says for building rows. The reader name depends on the whole of
 * kBuildingRows, because a caption gets its chain's name only when another row has the same one.
 */
#include "uitexts.h"

#include <cstring>
#include <string_view>

namespace velmora::inline VELMORA_CORE_NAMESPACE
{

const std::array<const char*, 18> kChainLines{
    "Holzfäller 3t",
    "Fischerhütte 1t",
    "Jagdhütte 1t",
    "Produktionskette Stoffe 2t (2 Schaffarmen + 1 Webstube)",
    "Produktionskette Ziegel 6t (1 Lehmgrube + 2 Ziegeleien)",
    "Produktionskette Alk(Rum) 2t (2 Zuckerrohrplantagen + 1 Rumbrennerei)",
    "Produktionskette Alk(Bier) 2t (2 Hopfenplantage + 1 Brauerei)",
    "Produktionskette Fleisch 3t (2 Rinderfarmen + 1 Fleischerei)",
    "Produktionskette Tabakwaren 3t (2 Tabakplantagen + 1 Tabakverarbeitung)",
    "Produktionskette Werkzeuge 3t (1 Holzfäll.+ 1 Erzmine + 1 Erzschmelze + 2 Werkzeugschmieden)",
    "Produktionskette Lampenöl 6t (1 Walfänger + 3 Transiedereien)",
    "Produktionskette Brot 6t (4 Getreidefarmen + 2 Mühlen + 1 Bäckerei)",
    "Produktionskette Marmor 6t (1 Marmorsteinbruch + 2 Marmorsteinmetz)",
    "Produktionskette Pralinen 2t (2 Imkereien + 2 Kakaoplantagen + 1 Konfiserie)",
    "Produktionskette Parfüm 6t (1 Walfänger + 3 Ambra + 6 Gewächshäuser + 3 Parfümerien)",
    "Produktionskette Schmuck 4t (1 Edelsteinmine + 1 Goldmine + 2 Goldschmiede)",
    "Produktionskette Waffen 3t (1 Holzfäll.+ 1 Erzmine + 1 Erzschmelze + 2 Waffenschmieden)",
    "Produktionskette Kanonen 3t (1 Holzfäll.+ 1 Erzmine + 1 Erzschmelze + 2 Kanonengießereien)",
};

namespace
{
// " Fisch / Fleisch" -> "Fisch / Fleisch"
std::string_view trimmed(std::string_view text)
{
    // Only the view is narrowed, so the result points into the caller's text, which must outlive
    // it. A text of blanks alone ends up empty.
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}
} // namespace

std::string ErrorBoxText(std::string message)
{
    // UTF-8's bytes of a character beyond ASCII all sort after ".", as the
    // character itself does.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        message += '.';
    return message;
}

std::string BuildingReaderCaption(const BuildingRow& row)
{
    // The row counts itself, so a caption used once gives 1 and "Walfänger:" gives 2.
    int uses = 0;
    for (const auto& other : kBuildingRows)
        uses += std::strcmp(other.caption, row.caption) == 0 ? 1 : 0;
    std::string caption = row.caption;
    // Only the copy loses its colon; the count above compares the captions as the table has them.
    if (!caption.empty() && caption.back() == ':')
        caption.pop_back();
    // For Label48 the group caption " Parfüm " is trimmed, giving "Walfänger (Parfüm)".
    if (uses > 1)
        caption.append(" (").append(trimmed(kBuildingChains[row.chain].caption)).append(")");
    return caption;
}

} // namespace velmora::inline VELMORA_CORE_NAMESPACE
