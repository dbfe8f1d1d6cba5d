#include "Unit3.h"

#include "accessibility.h"
#include "application.h"
#include "artwork.h"
#include "calculation.h"
#include "look.h"
#include "placement.h"
#include "secondarywindow.h"
#include "uitexts.h"

#include <QCheckBox>
#include <QEventLoop>
#include <QGroupBox>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>
#include <array>
#include <limits>

namespace
{

constexpr QSize kClientSize = ClientSizeForOuterSize({455, 371});

// Positions and sizes are those of the designed layout in "MS Sans Serif"
// 8 pt. They are minimums: where the font at hand measures wider, a control
// grows to show its text whole and its neighbours make room.

// Check boxes in two columns of four, in the order of the chain table.
constexpr int kChoicesPerColumn = 4;
constexpr std::array<int, 2> kChoiceColumnLeft{20, 128};
constexpr std::array<int, 2> kChoiceColumnWidth{97, 71};
constexpr int kChoiceFirstTop = 16;
constexpr int kChoiceColumnGap = 11;
constexpr int kChoiceRightMargin = 2;
constexpr int kGroupWidth = 201;
constexpr int kButtonTextPadding = 16; // bevel and focus frame on both sides

struct CountBox {
    const char* groupBox;
    const char* caption;
    const char* entry;
    int top;
};

constexpr std::array<CountBox, 2> kCountBoxes{{
    {"GroupBox3", velmora::kIslandsCaption, velmora::kIslandsField, 136},
    {"GroupBox2", velmora::kMarketHousesCaption, velmora::kMarketHousesField, 200},
}};

constexpr int kResultsLeft = 256;
constexpr int kResultsMinGap = 16;

} // namespace

TForm3::TForm3(const velmora::ResultSheet& mainSheet, QWidget* parent)
    : QWidget(parent, Qt::Window), mainSheet_(mainSheet)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QString::fromUtf8(velmora::kExpansionTitle));
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_QuitOnClose, false);

    // The controls keep their places; a window made smaller scrolls.
    auto* client = new QWidget(this); // inherits the window's font before the measuring
    createChoices(client);
    createCounts(client);
    fitGroupBoxes(client);
    createCommand(client);
    createResults(client);
    createTabOrder();

    QRect extent;
    for (const QWidget* child : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        extent |= child->geometry();
    client->setFixedSize(extent.right() + 1, extent.bottom() + 1);

    SetScrollingClient(this, client);

    resize(kClientSize.expandedTo(client->size()));
    PlaceWindow(this, kSecondaryWindowPosition);
}

void TForm3::createChoices(QWidget* client)
{
    auto* box = new QGroupBox(QString::fromUtf8(velmora::kChainChoiceCaption), client);
    box->setObjectName(QStringLiteral("GroupBox1"));
    std::array<int, 2> columnWidth = kChoiceColumnWidth;
    for (std::size_t i = 0; i < velmora::kChainCosts.size(); ++i) {
        const auto& chain = velmora::kChainCosts[i];
        auto* check = new QCheckBox(QString::fromUtf8(chain.caption), box);
        check->setObjectName(QString::fromUtf8(chain.checkBox));
        binding_.bindCheck(check, chain.checkBox);
        auto& width = columnWidth[i / kChoicesPerColumn];
        width = std::max(width, check->sizeHint().width());
        choices_.push_back(check);
    }
    // The second column moves right only when the first one had to grow.
    const int secondLeft =
        std::max(kChoiceColumnLeft[1], kChoiceColumnLeft[0] + columnWidth[0] + kChoiceColumnGap);
    const std::array<int, 2> columnLeft{kChoiceColumnLeft[0], secondLeft};
    // A style that draws the caption above the frame line (Fusion) starts the
    // frame lower than a Windows group box; keep the first row off that line.
    const int firstTop = std::max(kChoiceFirstTop, box->contentsRect().top());
    for (std::size_t i = 0; i < choices_.size(); ++i) {
        const auto column = i / kChoicesPerColumn;
        const int row = static_cast<int>(i % kChoicesPerColumn);
        choices_[i]->setGeometry(columnLeft[column], firstTop + 24 * row, columnWidth[column], 17);
    }
    box->setGeometry(8, 16, std::max(kGroupWidth, secondLeft + columnWidth[1] + kChoiceRightMargin),
                     113);
}

void TForm3::createCounts(QWidget* client)
{
    for (const CountBox& count : kCountBoxes) {
        auto* box = new QGroupBox(QString::fromUtf8(count.caption), client);
        box->setObjectName(QString::fromUtf8(count.groupBox));
        box->setGeometry(8, count.top, kGroupWidth, 57);
        auto* entry = new QLineEdit(box);
        entry->setObjectName(QString::fromUtf8(count.entry));
        binding_.bindEntry(entry, count.entry);
        entry->setGeometry(40, 24, 121, 21);
        // The entries take any text; the calculation judges it.
        entry->setMaxLength(std::numeric_limits<int>::max());
    }
}

void TForm3::fitGroupBoxes(QWidget* client)
{
    // The three boxes form one column of equal width, wide enough for the
    // widest caption or row of check boxes in the font at hand.
    const auto boxes = client->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly);
    int width = kGroupWidth;
    for (const QGroupBox* box : boxes)
        width = std::max({width, box->width(), box->minimumSizeHint().width()});
    for (QGroupBox* box : boxes)
        box->resize(width, box->height());
}

void TForm3::createCommand(QWidget* client)
{
    Button1 = new QPushButton(QString::fromUtf8(velmora::kCalculateCaption), client);
    Button1->setObjectName(QStringLiteral("Button1"));
    const int textWidth = Button1->fontMetrics().horizontalAdvance(Button1->text());
    Button1->setGeometry(64, 272, std::max(75, textWidth + kButtonTextPadding), 25);
    // Outside a dialog this only makes Enter press the button while it has
    // the focus; there is no default button.
    Button1->setAutoDefault(true);
    connect(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
}

void TForm3::createResults(QWidget* client)
{
    // The rows stand right of the group boxes; they move only when the boxes
    // had to grow into them.
    int boxesRight = 0;
    for (const QGroupBox* box : client->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly))
        boxesRight = std::max(boxesRight, box->geometry().right());
    const int shift = std::max(0, boxesRight + kResultsMinGap - kResultsLeft);

    for (std::size_t k = 0; k < velmora::kMaterials.size(); ++k) {
        const auto& material = velmora::kMaterials[k];
        const int left = kResultsLeft + shift;
        const int top = 56 * static_cast<int>(k);

        auto* image = new QLabel(client);
        image->setObjectName(QStringLiteral("Image%1").arg(k + 1));
        image->setGeometry(left, 24 + top, 49, 49);
        image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        image->setPixmap(
            LoadArtwork(QStringLiteral(":/artwork/materials/") + QString::fromUtf8(material.art),
                        ".bmp", devicePixelRatioF()));
        // The icon and the caption only repeat what the result field tells
        // a screen reader.
        MarkDecorative(image);

        const QString captionText = QString::fromUtf8(material.caption);
        auto* result = new ResultField(captionText, client);
        result->setObjectName(QString::fromUtf8(material.field));
        result->move(left + 64, 40 + top);
        binding_.bindResult(result, material.field);

        auto* caption = new QLabel(captionText, client);
        caption->move(left + 104, 40 + top);
        caption->adjustSize();
        MarkDecorative(caption);
    }
    binding_.refresh();
}

void TForm3::createTabOrder()
{
    // The lower entry (market houses) comes before the islands entry.
    QWidget* previous = nullptr;
    auto chain = [&previous](QWidget* next) {
        if (previous)
            setTabOrder(previous, next);
        previous = next;
    };
    for (QCheckBox* check : choices_)
        chain(check);
    chain(Button1);
    chain(findChild<QLineEdit*>(QString::fromUtf8(velmora::kMarketHousesField)));
    chain(findChild<QLineEdit*>(QString::fromUtf8(velmora::kIslandsField)));
}

void TForm3::Button1Click()
{
    Application::runCommand([this] {
        velmora::CalculateMaterials(mainSheet_, sheet_);
        binding_.refresh();
    });
}

void TForm3::showModal()
{
    if (modalLoop_) {
        raise();
        activateWindow();
        return;
    }
    BringToFront(this);

    QEventLoop loop;
    modalLoop_ = &loop;
    loop.exec();
    modalLoop_ = nullptr;
}

void TForm3::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // However the window was closed or hidden, the modal showing ends; a
    // spontaneous hide is only the window system minimising it.
    if (modalLoop_ && !event->spontaneous())
        modalLoop_->quit();
}
