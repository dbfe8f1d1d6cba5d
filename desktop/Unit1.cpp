#include "Unit1.h"

#include "Unit2.h"
#include "Unit3.h"
#include "accessibility.h"
#include "application.h"
#include "artwork.h"
#include "calculation.h"
#include "look.h"
#include "placement.h"
#include "reportcommands.h"
#include "uitexts.h"
#include "version.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QFontMetricsF>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

#include <array>
#include <limits>

using velmora::kBuildingRows;
using velmora::kGoods;
using velmora::kTiers;

namespace
{

// Geometry is in pixels at 96 dpi, positions relative to the parent control.
constexpr QSize kClientSize{1041, 621};
constexpr QPoint kScreenPosition{160, 110};

const QString kHeadingFamily = QStringLiteral("Comic Sans MS");

struct PanelLayout {
    const char* name;
    QRect geometry;
};
// Panel1 entries, Panel2 consumption, Panel4 heading, Panel3 food chains,
// Panel5 other chains and the command buttons.
constexpr std::array<PanelLayout, 5> kPanels{{
    {"Panel1", {0, 0, 281, 593}},
    {"Panel2", {281, 0, 272, 593}},
    {"Panel4", {553, 0, 480, 41}},
    {"Panel3", {553, 41, 480, 129}},
    {"Panel5", {553, 170, 480, 423}},
}};

// One group box per chain; its rows are the kBuildingRows of that chain, in
// table order.
struct ChainGroup {
    const char* name;
    bool foodPanel; // Panel3, else Panel5
    QRect geometry;
    velmora::BuildingChain chain;
    int valueColumn;
    int valueTop; // of the first row; the caption labels start at kRowTop
};
constexpr int kRowTop = 20;
constexpr int kRowPitch = 16;
constexpr int kCaptionLeft = 20;
constexpr std::array<ChainGroup, 10> kChainGroups{{
    {"GroupBox1", true, {24, 40, 137, 73}, velmora::kBreadChain, 114, 20},
    {"GroupBox2", true, {184, 40, 121, 57}, velmora::kMeatChain, 98, 20},
    {"GroupBox3", true, {328, 40, 137, 41}, velmora::kFishChain, 114, 21},
    {"GroupBox4", false, {15, 8, 113, 57}, velmora::kClothChain, 90, 20},
    {"GroupBox5", false, {143, 8, 177, 57}, velmora::kAlcoholChain, 146, 20},
    {"GroupBox7", false, {335, 8, 137, 57}, velmora::kTobaccoChain, 114, 20},
    {"GroupBox9", false, {335, 72, 137, 89}, velmora::kPerfumeChain, 114, 20},
    {"GroupBox8", false, {167, 88, 137, 73}, velmora::kChocolateChain, 114, 20},
    {"GroupBox6", false, {15, 104, 121, 57}, velmora::kLampOilChain, 98, 20},
    {"GroupBox10", false, {15, 176, 129, 73}, velmora::kJewelleryChain, 106, 20},
}};

constexpr int kRuleHyphens = velmora::kTaxRuleHyphens;
constexpr int kRuleWidth = 306;

QString utf8(const char* text)
{
    return QString::fromUtf8(text);
}

// Runs f when the scope ends, also on the way out of an exception.
template <typename F> class OnExit
{
public:
    explicit OnExit(F f) : f_(std::move(f)) {}
    OnExit(const OnExit&) = delete;
    OnExit& operator=(const OnExit&) = delete;
    ~OnExit() { f_(); }

private:
    F f_;
};

QFont headingFont()
{
    // Resolved once, for the several headings.
    static const QString family = LayoutFont(kHeadingFamily, 12).family();
    return QFont(family, 12);
}

QLabel* addLabel(QWidget* parent, QPoint at, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->move(at);
    label->adjustSize();
    return label;
}

QLabel* addNamedLabel(QWidget* parent, const char* name, QPoint at, const QString& text)
{
    QLabel* label = addLabel(parent, at, text);
    label->setObjectName(utf8(name));
    return label;
}

QLabel* addHeading(QWidget* parent, const char* name, QPoint at, const QString& text)
{
    QLabel* label = addNamedLabel(parent, name, at, text);
    label->setFont(headingFont());
    label->adjustSize();
    return label;
}

// A picture drawn at its natural size in the top-left corner of its box.
// Each picture only shows what the entry or field beside it is called, so
// screen readers skip it.
QLabel* addPicture(QWidget* parent, const QString& name, QRect box, const QPixmap& picture)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(box);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setPixmap(picture);
    MarkDecorative(label);
    return label;
}

// The caption a screen reader gives a building's field.
QString readerCaption(const velmora::BuildingRow& building)
{
    return QString::fromStdString(velmora::BuildingReaderCaption(building));
}

QFrame* addPanel(QWidget* parent, const PanelLayout& layout)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(utf8(layout.name));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(1);
    panel->setGeometry(layout.geometry);
    return panel;
}

// Places radio items as a Windows radio group does: columns of equal width
// from left 8, rows sharing the height below the caption.
void arrangeRadioItems(QGroupBox* group, const QList<QAbstractButton*>& items, int columns)
{
    const int count = static_cast<int>(items.size());
    const int perColumn = (count + columns - 1) / columns;
    const int textHeight = group->fontMetrics().height();
    const int itemWidth = (group->width() - 10) / columns;
    const int free = group->height() - textHeight - 5;
    const int itemHeight = free / perColumn;
    const int top = textHeight + 1 + (free % perColumn) / 2;
    for (int i = 0; i < count; ++i)
        items[i]->setGeometry((i / perColumn) * itemWidth + 8, (i % perColumn) * itemHeight + top,
                              itemWidth, itemHeight);
}

} // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
{
    // A fixed frame with a close button only. Not a Qt::Tool window: that
    // would drop the program from the task bar, and the window list is where
    // the application icon belongs.
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(utf8(velmora::kMainTitlePrefix) + QStringLiteral(VELMORA_SHOWN_VERSION));
    setFixedSize(kClientSize);
    PlaceWindow(this, kScreenPosition);

    createPages();
    createTabOrder();
    showSheet();
    reports_ = std::make_unique<velmora::ReportCommands>(sheet_, this);
}

TForm1::~TForm1() = default;

void TForm1::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // The main window's close ends the program, also while the production
    // chains window is shown (Qt alone would wait for its last window).
    if (event->isAccepted())
        QCoreApplication::quit();
}

void TForm1::createPages()
{
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(rect());

    // The pages in the button-face colour, as the panels and the goods'
    // grey grounds expect, not Fusion's lighter pane.
    auto* sheet1 = new QWidget;
    sheet1->setObjectName(QStringLiteral("TabSheet1"));
    sheet1->setAccessibleName(utf8(velmora::kCalculatorPageCaption));
    sheet1->setAutoFillBackground(true);
    auto* sheet2 = new QWidget;
    sheet2->setObjectName(QStringLiteral("TabSheet2"));
    sheet2->setAccessibleName(utf8(velmora::kTaxPageCaption));
    sheet2->setAutoFillBackground(true);
    PageControl1->addTab(sheet1, utf8(velmora::kCalculatorPageCaption));
    PageControl1->addTab(sheet2, utf8(velmora::kTaxPageCaption));

    // Both pages show the same portraits: decode each once.
    for (int k = 0; k < velmora::kTierCount; ++k)
        tierPictures_[k] = LoadArtwork(QStringLiteral(":/artwork/tiers/") + utf8(kTiers[k].art),
                                       ".png", devicePixelRatioF());

    std::array<QFrame*, kPanels.size()> panels{};
    for (size_t i = 0; i < kPanels.size(); ++i)
        panels[i] = addPanel(sheet1, kPanels[i]);

    createEntryPanel(panels[0]);
    createConsumptionPanel(panels[1]);

    // Panel4 is the one panel with a caption.
    auto* heading = new QLabel(utf8(velmora::kBuildingsHeading), panels[2]);
    heading->setFont(headingFont());
    heading->setAlignment(Qt::AlignCenter);
    heading->setGeometry(panels[2]->contentsRect());

    addNamedLabel(panels[3], "Label13", {95, 12}, utf8(velmora::kFoodChoiceNote));
    createChainGroups(panels[3], panels[4]);
    createCommandButtons(panels[4]);
    createTaxPage(sheet2);
    PageControl1->setCurrentIndex(0);
}

void TForm1::createEntryPanel(QWidget* panel)
{
    addHeading(panel, "Label1", {16, 32}, utf8(velmora::kEntriesHeading));
    addRadioGroup(panel, velmora::kPopulationModeChoice, {80, 64, 129, 65},
                  utf8(velmora::kPopulationModeCaption),
                  {utf8(velmora::kPopulationModeItems[0]), utf8(velmora::kPopulationModeItems[1])},
                  1);

    // No text names the tiers: the portraits tell which entry is which, so
    // the entries carry the tier's name for screen readers only.
    for (int k = 0; k < velmora::kTierCount; ++k) {
        const auto& tier = kTiers[k];
        addPicture(panel, QStringLiteral("Image%1").arg(10 + k), {32, 144 + 64 * k, 57, 57},
                   tierPictures_[k]);
        auto* entry = new QLineEdit(panel);
        entry->setObjectName(utf8(tier.entryField));
        entry->setGeometry(96, 160 + 64 * k, 121, 21);
        entry->setAccessibleName(utf8(tier.name));
        // Pasted lists can be long; the calculation judges any text.
        entry->setMaxLength(std::numeric_limits<int>::max());
        binding_.bindEntry(entry, tier.entryField);
        entries_.push_back(entry);
    }

    Button1 = addButton(panel, "Button1", {80, 480, 89, 25}, utf8(velmora::kCalculateCaption));
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
}

void TForm1::createConsumptionPanel(QWidget* panel)
{
    addHeading(panel, "Label2", {41, 24}, utf8(velmora::kConsumptionHeading));
    addHeading(panel, "Label3", {19, 48}, utf8(velmora::kConsumptionUnitHeading));

    for (int k = 0; k < static_cast<int>(kGoods.size()); ++k) {
        const auto& good = kGoods[k];
        const int top = 104 + 56 * k;
        addPicture(panel, utf8(good.pictureBox), {32, 88 + 56 * k, 49, 49},
                   LoadArtwork(QStringLiteral(":/artwork/goods/") + utf8(good.art), ".png",
                               devicePixelRatioF()));
        addDisplayField(panel, good.resultField, {112, top}, utf8(good.caption));
        // The field carries the caption for screen readers.
        MarkDecorative(addLabel(panel, {160, top}, utf8(good.caption)));
    }
}

void TForm1::createChainGroups(QWidget* foodPanel, QWidget* otherPanel)
{
    for (const ChainGroup& chain : kChainGroups) {
        auto* group = new QGroupBox(utf8(velmora::kBuildingChains[chain.chain].caption),
                                    chain.foodPanel ? foodPanel : otherPanel);
        group->setObjectName(utf8(chain.name));
        group->setGeometry(chain.geometry);
        int row = 0;
        for (const auto& building : kBuildingRows) {
            if (building.chain != chain.chain)
                continue;
            QLabel* caption =
                addLabel(group, {kCaptionLeft, kRowTop + kRowPitch * row}, utf8(building.caption));
            if (building.hint) {
                caption->setToolTip(utf8(building.hint));
                Application::installHint(caption);
            }
            // The field stands for its row in the tree, hint included.
            MarkDecorative(caption);
            ResultField* field = addDisplayField(
                group, building.field, {chain.valueColumn, chain.valueTop + kRowPitch * row},
                readerCaption(building));
            if (building.hint)
                field->setAccessibleDescription(utf8(building.hint));
            ++row;
        }
    }

    // Colonial goods have no chain, only a note.
    auto* colonial = new QGroupBox(utf8(velmora::kColonialCaption), otherPanel);
    colonial->setObjectName(QStringLiteral("GroupBox11"));
    colonial->setGeometry(15, 264, 257, 41);
    addNamedLabel(colonial, "Label38", {20, 20}, utf8(velmora::kColonialNote));
}

void TForm1::createCommandButtons(QWidget* panel)
{
    Button3 = addButton(panel, "Button3", {16, 350, 145, 25}, utf8(velmora::kChainsCommand));
    Button2 = addButton(panel, "Button2", {176, 350, 113, 25}, utf8(velmora::kSaveCommand));
    Button4 = addButton(panel, "Button4", {304, 350, 113, 25}, utf8(velmora::kPrintCommand));
    Button5 = addButton(panel, "Button5", {16, 384, 185, 25}, utf8(velmora::kExpansionCommand));
    connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TForm1::Button5Click);
}

void TForm1::createTaxPage(QWidget* page)
{
    QStringList levels;
    for (const char* level : velmora::kTaxLevelNames)
        levels << utf8(level);

    for (int k = 0; k < velmora::kTierCount; ++k) {
        const auto& tier = kTiers[k];
        const QString name = utf8(tier.name);
        addPicture(page, QStringLiteral("Image%1").arg(15 + k), {80, 40 + 88 * k, 57, 57},
                   tierPictures_[k]);
        addRadioGroup(page, tier.taxLevelChoice, {144, 40 + 88 * k, 241, 41},
                      utf8(velmora::kTaxLevelCaption), levels, 3)
            ->setAccessibleName(utf8(velmora::kTaxLevelReaderPrefix) + name);
        addDisplayField(page, tier.taxField, {144, 88 + 88 * k},
                        utf8(velmora::kTaxReaderPrefix) + name);
    }

    // The rule keeps its 102 hyphens and its width; the substitute font's
    // hyphen is wider, so the letters move closer together.
    const QString hyphens(kRuleHyphens, QLatin1Char('-'));
    QFont ruleFont = font();
    const qreal natural = QFontMetricsF(ruleFont).horizontalAdvance(hyphens);
    ruleFont.setLetterSpacing(QFont::AbsoluteSpacing, (kRuleWidth - natural) / kRuleHyphens);
    QLabel* rule = addNamedLabel(page, "Label58", {80, 456}, QString());
    rule->setFont(ruleFont);
    rule->setText(hyphens);
    rule->adjustSize();
    MarkDecorative(rule);

    MarkDecorative(addNamedLabel(page, "Label60", {88, 472}, utf8(velmora::kTaxTotalCaption)));
    addDisplayField(page, velmora::kTaxTotalField, {144, 472},
                    utf8(velmora::kTaxTotalReaderName));

    Button6 = addButton(page, "Button6", {168, 544, 75, 25}, utf8(velmora::kCalculateCaption));
    Button6->setEnabled(false);
    Button6->setToolTip(utf8(velmora::kTaxCommandHint));
    Application::installHint(Button6);
    connect(Button6, &QPushButton::clicked, this, &TForm1::Button6Click);

    addNamedLabel(page, "Label61", {128, 576}, utf8(velmora::kTaxNote));
}

void TForm1::createTabOrder()
{
    // The row of tabs first, then the page's controls; a radio group is one
    // stop (Qt's Tab only enters the checked item of an exclusive group).
    QList<QWidget*> order{PageControl1->tabBar(), Button1};
    for (QLineEdit* entry : entries_)
        order << entry;
    const auto addGroup = [&order](const QButtonGroup* group) {
        for (QAbstractButton* item : group->buttons())
            order << item;
    };
    addGroup(radioGroups_.front());
    order << Button3 << Button2 << Button4 << Button5 << Button6;
    for (size_t i = 1; i < radioGroups_.size(); ++i)
        addGroup(radioGroups_[i]);
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    PageControl1->tabBar()->setFocus();
}

ResultField* TForm1::addDisplayField(QWidget* parent, const char* field, QPoint at,
                                     const QString& caption)
{
    auto* label = new ResultField(caption, parent);
    label->setObjectName(utf8(field));
    label->move(at);
    binding_.bindResult(label, field);
    return label;
}

QGroupBox* TForm1::addRadioGroup(QWidget* parent, const char* name, QRect geometry,
                                 const QString& caption, const QStringList& items, int columns)
{
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(utf8(name));
    box->setGeometry(geometry);
    auto* group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* item = new QRadioButton(items[i], box);
        group->addButton(item, i);
    }
    binding_.bindChoice(group, name);
    arrangeRadioItems(box, group->buttons(), columns);
    radioGroups_.push_back(group);
    return box;
}

QPushButton* TForm1::addButton(QWidget* parent, const char* name, QRect geometry,
                               const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(utf8(name));
    button->setGeometry(geometry);
    // Enter presses the focused button (and only that: the window is no
    // dialog, so there is no default button for Enter in an entry).
    button->setAutoDefault(true);
    return button;
}

void TForm1::showSheet()
{
    binding_.refresh();
}

void TForm1::Button1Click()
{
    Application::runCommand([this] {
        // Fields written before a failure show their new texts in the box's
        // background.
        const OnExit show{[this] { showSheet(); }};
        velmora::RunMainCalculation(sheet_);
        Button6->setEnabled(true);
    });
}

void TForm1::Button6Click()
{
    Application::runCommand([this] {
        const OnExit show{[this] { showSheet(); }};
        velmora::CalculateTax(sheet_);
    });
}

void TForm1::Button2Click()
{
    Application::runCommand([this] { reports_->SaveReport(); });
}

void TForm1::Button4Click()
{
    Application::runCommand([this] { reports_->PrintReport(); });
}

TForm2& TForm1::chainsWindow()
{
    if (!ownForm2_)
        ownForm2_ = std::make_unique<TForm2>();
    return *ownForm2_;
}

TForm3& TForm1::expansionWindow()
{
    if (!ownForm3_)
        ownForm3_ = std::make_unique<TForm3>(sheet_);
    return *ownForm3_;
}

void TForm1::Button3Click()
{
    Application::runCommand([this] { chainsWindow().showWindow(); });
}

void TForm1::Button5Click()
{
    Application::runCommand([this] { expansionWindow().showModal(); });
}
