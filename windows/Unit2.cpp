#include "Unit2.h"

#include "look.h"
#include "placement.h"
#include "secondarywindow.h"

#include <QPlainTextEdit>
#include <QStringList>

#include <array>

namespace
{

// Shown exactly as written, spelling included.
constexpr std::array<const char*, 18> kChainLines{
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

constexpr QSize kClientSize = ClientSizeForOuterSize({483, 276});
constexpr QRect kMemoRect{0, 0, 473, 241};

QString listText()
{
    // Every line, the empty last one too, ends with a line break.
    QString text;
    for (const char* line : kChainLines)
        text += QString::fromUtf8(line) + QLatin1Char('\n');
    return text + QLatin1Char('\n');
}

} // namespace

TForm2::TForm2(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Produktionsketten"));
    // Only the main window's closing ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);

    // The list keeps its size and place; a window made smaller scrolls
    // instead of re-wrapping the list.
    auto* client = new QWidget(this);
    createMemo(client);
    client->setFixedSize(kMemoRect.size());

    SetScrollingClient(this, client);

    resize(kClientSize);
    PlaceWindow(this, kSecondaryWindowPosition);
}

void TForm2::createMemo(QWidget* client)
{
    Memo1 = new QPlainTextEdit(client);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(kMemoRect);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Like a Windows edit control: break at blanks, and inside a word only
    // when the word alone is wider than the field.
    Memo1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setPlainText(listText());
}

void TForm2::showWindow()
{
    BringToFront(this);
}
