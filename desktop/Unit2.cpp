#include "Unit2.h"

#include "look.h"
#include "placement.h"
#include "secondarywindow.h"
#include "uitexts.h"

#include <QPlainTextEdit>
#include <QStringList>

namespace
{

constexpr QSize kClientSize = ClientSizeForOuterSize({483, 276});
constexpr QRect kMemoRect{0, 0, 473, 241};

QString listText()
{
    // Every line, the empty last one too, ends with a line break.
    QString text;
    for (const char* line : velmora::kChainLines)
        text += QString::fromUtf8(line) + QLatin1Char('\n');
    return text + QLatin1Char('\n');
}

} // namespace

TForm2::TForm2(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QString::fromUtf8(velmora::kChainsTitle));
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
