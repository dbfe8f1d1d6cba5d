// The main window's wiring: typed entries reach the core, the core's texts
// reach the display fields, failures reach the error box, and the keyboard
// and hints behave as a player expects.

#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "application.h"
#include "boxwatcher.h"
#include "calculation.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolTip>
#include <QtTest>

#include <algorithm>
#include <memory>

using testsupport::AnswerBoxes;
using testsupport::BoxSeen;
using testsupport::BoxWatcher;
using velmora::kBuildingRows;
using velmora::kGoods;
using velmora::kTiers;

namespace
{

// Fields several tests look at, by their sheet names.
const QString kFood = QString::fromUtf8(kGoods[0].resultField);
const QString kPioneerTax = QString::fromUtf8(kTiers[0].taxField);
const QString kTaxTotal = QString::fromUtf8(velmora::kTaxTotalField);

const QString kBreadHint = QStringLiteral("Benötigt 4 Getreidefarmen + 2 Mühlen");
// Belongs to the whole chain: the tests expect it on "Rinderfarm:" and on "Fleischerei:" alike.
const QString kMeatHint = QStringLiteral("Benötigt 2 Rinderfarmen");
const QString kPerfumeHint =
    QStringLiteral("Benötigt 1/3 Walfänger + 1 Ambraproduktion + 2 Gewächshäuser");
// Expected on the tax button both while it is disabled and after a run has enabled it.
const QString kTaxButtonHint = QStringLiteral("Zuerst Angaben zur Bevölkerung");

// Every field the window shows, by sheet name.
QStringList displayFieldNames()
{
    // Built from the core's own tables, so a row added there is covered by the loops over this
    // list without a change here. The total is no table row and is appended by hand.
    QStringList names;
    for (const auto& good : kGoods)
        names << QString::fromUtf8(good.resultField);
    for (const auto& row : kBuildingRows)
        names << QString::fromUtf8(row.field);
    for (const auto& tier : kTiers)
        names << QString::fromUtf8(tier.taxField);
    names << QString::fromUtf8(velmora::kTaxTotalField);
    return names;
}

} // namespace

// QtTest calls init() and cleanup() around each test and each data row, so every one starts with a
// newly built window and no entries or results carry over. Tests reach widgets by object name or
// by visible caption through the private helpers.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startState();
    void mainCalculation_data();
    void mainCalculation();
    void failingEntry_data();
    void failingEntry();
    void stopAfterShownFields();
    void populationModeTakesEffectOnRun();
    void taxPage();
    void hints_data();
    void hints();
    void hintsOnlyOnNamedControls();
    void hintTiming();
    void focusOrder_data();
    void focusOrder();
    void entrySelection_data();
    void entrySelection();
    void enterAndEscape_data();
    void enterAndEscape();
    void textsFitTheirPlaces();
    void accessibleNames();
    void resultsReadable_data();
    void resultsReadable();
    void accessibilityTree();
    void longEntryReachesTheBox();
    void secondaryWindows();
    void ownSecondaryWindowsBuiltOnFirstUse();
    void closingMainWindowEndsProgram();

private:
    QLineEdit* entry(int tier) const;
    QLabel* field(const QString& name) const;
    QLabel* captionLabel(const QString& group, const QString& caption) const;
    QRadioButton* radioItem(const char* group, int index) const;
    // The checks inside these helpers return from the helper only. A failed one marks the test as
    // failed, but the calling test goes on with its next line.
    void type(int tier, const QString& text);
    void enterCounts(const QStringList& counts);
    void chooseMode(int mode);
    void clickButton(QPushButton* button);
    QString focusName() const;

    // Owned here and replaced for each row. Pointers from entry(), field() and the other lookups
    // die with it.
    std::unique_ptr<TForm1> form_;
};

void TestMainWindow::initTestCase()
{
    // The core's texts use the German comma, as on the systems the
    // calculator is made for; the locale seam has its own test.
    velmora::SetDecimalSeparator(U',');
}

void TestMainWindow::init()
{
    form_ = std::make_unique<TForm1>();
    form_->show();
    // Without an active window QApplication::focusWidget() is null, so the focus and keyboard
    // tests need this wait. If it fails, QtTest does not run the test function.
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void TestMainWindow::cleanup()
{
    // The tooltip is shared by the whole application, so one left open would still be visible to
    // the next row.
    QToolTip::hideText();
    form_.reset();
}

// Finds the entry by the name the core uses for it. The tier is a 0-based index into kTiers and is
// not range-checked; callers use the result without testing for null.
QLineEdit* TestMainWindow::entry(int tier) const
{
    auto* edit = form_->findChild<QLineEdit*>(QString::fromUtf8(kTiers[tier].entryField));
    Q_ASSERT(edit);
    return edit;
}

QLabel* TestMainWindow::field(const QString& name) const
{
    auto* label = form_->findChild<QLabel*>(name);
    Q_ASSERT_X(label, "field", qPrintable(name));
    return label;
}

// Caption labels are found by what the user sees, not by name. Both texts must match exactly,
// including the spaces around a title such as " Brot " and the colon of "Bäcker:". Without a match
// qFatal() ends the whole test program, so callers get a usable label.
QLabel* TestMainWindow::captionLabel(const QString& group, const QString& caption) const
{
    for (auto* box : form_->findChildren<QGroupBox*>())
        if (box->title() == group)
            for (auto* label : box->findChildren<QLabel*>())
                if (label->text() == caption)
                    return label;
    qFatal("no caption %s in %s", qPrintable(caption), qPrintable(group));
}

// The index counts the group's radio buttons in child order, where 0 is the item checked at the
// start. at() requires an index within the group.
QRadioButton* TestMainWindow::radioItem(const char* group, int index) const
{
    auto* box = form_->findChild<QGroupBox*>(QString::fromUtf8(group));
    Q_ASSERT(box);
    return box->findChildren<QRadioButton*>().at(index);
}

// Sends key events instead of calling setText(), so the text goes through the same input handling
// as a player's typing. Backspace clears the selection first because keyClicks() with an empty
// text sends nothing and would leave the old entry standing. The last check catches characters the
// entry refused.
void TestMainWindow::type(int tier, const QString& text)
{
    QLineEdit* edit = entry(tier);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
    QCOMPARE(edit->text(), text);
}

// Fills the entries from the first tier on. A shorter list leaves the remaining entries as they
// are, which failingEntry() uses with two or three values.
void TestMainWindow::enterCounts(const QStringList& counts)
{
    for (int k = 0; k < counts.size(); ++k)
        type(k, counts[k]);
}

// Mode 0 takes the entries as houses, mode 1 as inhabitants. The first page has to be current, or
// the item is hidden and cannot be clicked.
void TestMainWindow::chooseMode(int mode)
{
    form_->PageControl1->setCurrentIndex(0);
    QRadioButton* item = radioItem(velmora::kPopulationModeChoice, mode);
    // Aims near the left edge, at the round indicator. The default point is the middle of the
    // widget, which can lie beyond a short text, where a radio button does not react.
    QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(6, item->height() / 2));
    QVERIFY(item->isChecked());
}

// The button's handlers have run by the time this returns, so callers can check results on the
// next line. A disabled button swallows the click silently; tests that depend on Button6 enable it
// with a run of Button1 first.
void TestMainWindow::clickButton(QPushButton* button)
{
    QVERIFY(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
}

// Turns the focused widget into the names focusOrder_data() lists. A radio button is reported as
// its group, since Tab stops once per group whichever item is checked.
QString TestMainWindow::focusName() const
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return QStringLiteral("(none)");
    if (focus == form_->PageControl1->tabBar())
        return QStringLiteral("tabs");
    if (qobject_cast<QRadioButton*>(focus))
        return focus->parentWidget()->objectName();
    return focus->objectName();
}

void TestMainWindow::startState()
{
    QCOMPARE(form_->windowTitle(), QStringLiteral("Quirrel's Velmora Rechner v1.06"));
    QCOMPARE(form_->size(), QSize(1041, 621));
    // Equal minimum and maximum sizes mean the user cannot resize the window.
    QCOMPARE(form_->minimumSize(), form_->maximumSize());
    QCOMPARE(form_->PageControl1->currentIndex(), 0);
    QCOMPARE(form_->PageControl1->tabText(0), QStringLiteral("Rechner"));
    QCOMPARE(form_->PageControl1->tabText(1), QStringLiteral("Steuer-Einnahmen"));
    QCOMPARE(focusName(), QStringLiteral("tabs"));

    for (int k = 0; k < velmora::kTierCount; ++k)
        QCOMPARE(entry(k)->text(), QStringLiteral("0"));
    QVERIFY(radioItem(velmora::kPopulationModeChoice, 0)->isChecked());
    QCOMPARE(radioItem(velmora::kPopulationModeChoice, 0)->text(), QStringLiteral("Häuser"));
    for (const auto& tier : kTiers) {
        QVERIFY(radioItem(tier.taxLevelChoice, 0)->isChecked());
        QCOMPARE(radioItem(tier.taxLevelChoice, 0)->text(), QStringLiteral("dunkelgrün"));
    }
    for (const QString& name : displayFieldNames())
        QCOMPARE(field(name)->text(), QStringLiteral("0"));

    // The tax command stays locked until a main calculation has finished without an error;
    // mainCalculation() and failingEntry() check the other side of this rule.
    QVERIFY(!form_->Button6->isEnabled());
    QCOMPARE(field(QStringLiteral("Label61"))->text(),
             QStringLiteral("zuerst Angaben zur Bevölkerung"));

    // The buttons whose commands come with the report and the secondary
    // windows are in place.
    QCOMPARE(form_->Button2->text(), QStringLiteral("Datei speichern"));
    QCOMPARE(form_->Button4->text(), QStringLiteral("Datei drucken"));
    QCOMPARE(form_->Button3->text(), QStringLiteral("Produktionsketten"));
    QCOMPARE(form_->Button5->text(), QStringLiteral("Bedarf an Material zur Expansion"));
}

void TestMainWindow::mainCalculation_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("counts");
    QTest::addColumn<QStringList>("expected"); // field=text pairs, spot checks

    // In these rows Lb_Fischer is Ed_Nahrung rounded up to a whole building: 3,336 gives 4, 0,64
    // gives 1, and 40 stays 40.
    QTest::newRow("houses 12 7 5 3 1")
        << 0 << QStringList{"12", "7", "5", "3", "1"}
        << QStringList{"Ed_Nahrung=3,336",  "Ed_Stoffe=2",       "Ed_Alk=1,51",  "Ed_Tabak=0,963",
                       "Ed_Schmuck=0,1885", "Ed_Kolonial=0,208", "Lb_Baecker=1", "Lb_Fischer=4"};
    // Five tiers of 1000 are 5000 inhabitants. At 0,008 of food each, the rate that also turns 100
    // inhabitants into 0,8 in populationModeTakesEffectOnRun(), this is 40.
    QTest::newRow("inhabitants 1000 per tier")
        << 1 << QStringList{"1000", "1000", "1000", "1000", "1000"}
        << QStringList{"Ed_Nahrung=40", "Ed_Stoffe=23,5", "Ed_Alk=18,25", "Lb_Baecker=7",
                       "Lb_Fischer=40", "Lb_webstube=12", "Label52=1"};
    // Only the 10 pioneer houses count: 80 inhabitants at 0,008 give 0,64. An empty entry must
    // neither raise an error nor stop the run.
    QTest::newRow("empty Siedler entry counts as 0")
        << 0 << QStringList{"10", "", "0", "0", "0"}
        << QStringList{"Ed_Nahrung=0,64", "Ed_Stoffe=0,4", "Ed_Alk=0", "Lb_Fischer=1"};
}

void TestMainWindow::mainCalculation()
{
    QFETCH(int, mode);
    QFETCH(QStringList, counts);
    QFETCH(QStringList, expected);

    chooseMode(mode);
    enterCounts(counts);
    {
        // Limited to this block so that it covers just the click. A count of 0 means the
        // calculation ran without showing a message.
        const BoxWatcher boxes;
        clickButton(form_->Button1);
        QCOMPARE(boxes.seen().count, 0);
    }

    // The same inputs straight through the core: the window must show
    // exactly its texts, each field wide enough for its whole text.
    velmora::ResultSheet reference;
    // Only the mode and the entries are copied to the second sheet. It must be given everything
    // the calculation reads from the window, or the two results would differ for a reason
    // unrelated to the wiring.
    reference.setChoice(velmora::kPopulationModeChoice, mode);
    for (int k = 0; k < counts.size(); ++k)
        reference.setText(kTiers[k].entryField, counts[k].toStdString());
    velmora::RunMainCalculation(reference);
    for (const QString& name : displayFieldNames()) {
        QLabel* label = field(name);
        // Compares strings, not numbers, so a different rounding, separator or trailing zero in
        // the window also fails.
        QCOMPARE(label->text(), QString::fromStdString(reference.text(name.toStdString())));
        QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(label->text()),
                 qPrintable(name));
    }
    // The comparison above would still pass if the core and the window were wrong in the same way,
    // so some fields are also held against fixed values. Each pair is split at its "=", for
    // example "Lb_Fischer=4" into field and text.
    for (const QString& pair : expected)
        QCOMPARE(field(pair.section(QLatin1Char('='), 0, 0))->text(),
                 pair.section(QLatin1Char('='), 1));

    QVERIFY(form_->Button6->isEnabled());
    // A successful run enables the button but leaves the note beside it unchanged.
    QCOMPARE(field(QStringLiteral("Label61"))->text(),
             QStringLiteral("zuerst Angaben zur Bevölkerung"));
}

void TestMainWindow::failingEntry_data()
{
    // With an earlier run the fields hold results other than "0", so the row can tell fields that
    // were kept from fields that were reset.
    QTest::addColumn<bool>("earlierRun");
    QTest::addColumn<QString>("badEntry");
    QTest::addColumn<QString>("message");
    QTest::newRow("first run fails")
        << false << "abc" << QStringLiteral("'abc' is not a valid integer value.");
    QTest::newRow("fails after a finished run")
        << true << "abc" << QStringLiteral("'abc' is not a valid integer value.");
    // A NUL typed or pasted into an entry: the box still shows the whole text.
    const QChar nul(u'\0');
    // The text is joined from pieces because a plain literal with a NUL inside would be cut off
    // there when converted to QString.
    QTest::newRow("NUL inside the entry")
        << false << QString("1") + nul + "2"
        << QString("'1") + nul + "2' is not a valid integer value.";
}

void TestMainWindow::failingEntry()
{
    QFETCH(bool, earlierRun);
    QFETCH(QString, badEntry);
    QFETCH(QString, message);

    if (earlierRun) {
        enterCounts({"12", "7", "5", "3", "1"});
        clickButton(form_->Button1);
        QVERIFY(form_->Button6->isEnabled());
    }
    // Taken before the failing click and compared afterwards. They are copies, so the run cannot
    // change them.
    const QString nahrungBefore = field(kFood)->text();
    const std::string buergerBefore = form_->sheet().text(kTiers[2].workingField);
    const std::string copyBefore = form_->sheet().text(kTiers[0].copyField);

    // Both branches leave 1 and 2 in the first two entries and the bad text in the third, so the
    // run fails at the same tier either way.
    if (badEntry.contains(QChar(u'\0'))) {
        // A NUL cannot be typed; it comes in by pasting, as insert() does.
        enterCounts({"1", "2"});
        entry(2)->setFocus();
        entry(2)->selectAll();
        entry(2)->insert(badEntry);
    } else {
        enterCounts({"1", "2", badEntry});
    }
    QString shownNahrung; // as the box's background showed it
    BoxSeen seen;
    {
        // The callback reads the food field while the box is up, which shows whether the window
        // was repainted with partial results before the error appeared. The outcome is copied to
        // seen because the watcher ends with this block.
        const BoxWatcher boxes([&] { shownNahrung = field(kFood)->text(); });
        clickButton(form_->Button1);
        seen = boxes.seen();
    }

    QCOMPARE(seen.count, 1);
    QCOMPARE(seen.text, message);
    QCOMPARE(seen.title, Application::title());
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
    QCOMPARE(seen.modality, Qt::ApplicationModal);
    QCOMPARE(shownNahrung, nahrungBefore);

    // The command stopped at Bürger: the tiers before it have their new
    // working fields, everything after keeps its old text.
    QCOMPARE(entry(2)->text(), badEntry);
    // Houses are the default mode, so 1 pioneer house gives 8 inhabitants and 2 Siedler houses
    // give 26, which is 13 each.
    QCOMPARE(form_->sheet().text(kTiers[0].workingField), "8");
    QCOMPARE(form_->sheet().text(kTiers[1].workingField), "26");
    QCOMPARE(form_->sheet().text(kTiers[2].workingField), buergerBefore);
    // The first tier's working field is already new here while its copy field is still old: a run
    // that fails on an entry must not reach the copies.
    QCOMPARE(form_->sheet().text(kTiers[0].copyField), copyBefore);
    QCOMPARE(field(kFood)->text(), nahrungBefore);
    // A failed run leaves the lock as it was: still closed on a first run, still open after an
    // earlier success.
    QCOMPARE(form_->Button6->isEnabled(), earlierRun);

    // After OK the window is active again and takes the next command.
    QTRY_COMPARE(QApplication::activeWindow(), form_.get());
    type(2, QStringLiteral("5"));
    clickButton(form_->Button1);
    // The corrected entry goes all the way through: 5 houses at 20 inhabitants are 100, now in the
    // copy field as well.
    QCOMPARE(form_->sheet().text(kTiers[2].copyField), "100");
    QVERIFY(form_->Button6->isEnabled());
}

void TestMainWindow::stopAfterShownFields()
{
    // Alkohol's partial sum Siedler + Bürger leaves the 32-bit range after
    // Nahrung and Stoffe have been written. Whatever the core makes of that,
    // the window shows what the sheet holds.
    chooseMode(1);
    // Counted as inhabitants, -100 + 2147483647 + 1 = 2147483548 still fits in 32 bits, while
    // 2147483647 + 1 without the pioneers is one past the largest value. The negative first entry
    // is what lets the earlier sums pass.
    enterCounts({"-100", "2147483647", "1", "0", "0"});
    const BoxSeen seen = AnswerBoxes([&] { clickButton(form_->Button1); });
    // A food value other than "0" proves the run got as far as writing results, so the comparison
    // below does not merely match untouched fields.
    QVERIFY(field(kFood)->text() != QLatin1String("0"));
    for (const QString& name : displayFieldNames())
        QCOMPARE(field(name)->text(),
                 QString::fromStdString(form_->sheet().text(name.toStdString())));
    // Accepts either outcome, but ties them together: the tax button is enabled exactly when no
    // box was shown.
    QCOMPARE(form_->Button6->isEnabled(), seen.count == 0);
}

void TestMainWindow::populationModeTakesEffectOnRun()
{
    // 100 houses at 8 inhabitants are 800, and 800 at 0,008 give 6,4. Read as 100 inhabitants, the
    // same entry gives 0,8 further down.
    type(0, QStringLiteral("100"));
    clickButton(form_->Button1);
    QCOMPARE(field(kFood)->text(), QStringLiteral("6,4")); // 800 inhabitants

    // Arrow keys move the choice inside the group; nothing changes until
    // the next run.
    QRadioButton* houses = radioItem(velmora::kPopulationModeChoice, 0);
    houses->setFocus();
    QTest::keyClick(houses, Qt::Key_Down);
    QVERIFY(radioItem(velmora::kPopulationModeChoice, 1)->isChecked());
    QCOMPARE(field(kFood)->text(), QStringLiteral("6,4"));

    clickButton(form_->Button1);
    QCOMPARE(field(kFood)->text(), QStringLiteral("0,8")); // 100 inhabitants
}

void TestMainWindow::taxPage()
{
    enterCounts({"12", "7", "5", "3", "1"});
    clickButton(form_->Button1);

    form_->PageControl1->setCurrentIndex(1);
    for (const auto& tier : kTiers) {
        QRadioButton* light = radioItem(tier.taxLevelChoice, 1);
        QTest::mouseClick(light, Qt::LeftButton, {}, QPoint(6, light->height() / 2));
    }
    // Choosing a level computes nothing by itself; the amounts appear only after Button6.
    for (const auto& tier : kTiers)
        QCOMPARE(field(QString::fromUtf8(tier.taxField))->text(), QStringLiteral("0"));

    clickButton(form_->Button6);
    // Level 1 for every tier. The 12 pioneer houses hold 96 inhabitants, so 72 is 0,75 for each,
    // and the five amounts add up to 551,87.
    const QStringList taxes{"72", "88,27", "140", "158,4", "93,2"};
    for (int k = 0; k < velmora::kTierCount; ++k)
        QCOMPARE(field(QString::fromUtf8(kTiers[k].taxField))->text(), taxes[k]);
    QCOMPARE(field(kTaxTotal)->text(), QStringLiteral("551,87"));

    // A new level counts only when the tax command runs again; switching
    // pages changes nothing.
    radioItem(kTiers[0].taxLevelChoice, 2)->click();
    form_->PageControl1->setCurrentIndex(0);
    form_->PageControl1->setCurrentIndex(1);
    QCOMPARE(field(kPioneerTax)->text(), QStringLiteral("72"));
    QVERIFY(radioItem(kTiers[0].taxLevelChoice, 2)->isChecked());
    clickButton(form_->Button6);
    // 77,76 for 96 inhabitants is 0,81 each. The pioneers pay 5,76 more than before and the total
    // rises by the same amount, from 551,87 to 557,63, as the other tiers keep their level.
    QCOMPARE(field(kPioneerTax)->text(), QStringLiteral("77,76"));
    QCOMPARE(field(kTaxTotal)->text(), QStringLiteral("557,63"));
}

void TestMainWindow::hints_data()
{
    // An empty group switches the lookup from captions to object names. Group titles must be
    // written as the window has them; " Fisch / Fleisch" has a leading space but no trailing one.
    QTest::addColumn<QString>("group");   // group box title, or "" for a named control
    QTest::addColumn<QString>("control"); // caption text, or object name
    QTest::addColumn<bool>("taxEnabled");
    QTest::addColumn<QString>("hint"); // empty: no tooltip may appear

    QTest::newRow("Bäcker: caption") << " Brot "
                                     << "Bäcker:" << false << kBreadHint;
    QTest::newRow("Rinderfarm: caption") << " Fleisch "
                                         << "Rinderfarm:" << false << kMeatHint;
    QTest::newRow("Gewächshaus: caption") << " Parfüm "
                                          << "Gewächshaus:" << false << kPerfumeHint;
    // "Mühlen:" stands in the same group as "Bäcker:" but has no hint, so a hint must not spread
    // from one caption to the whole group.
    QTest::newRow("Mühlen: caption") << " Brot "
                                     << "Mühlen:" << false << QString();
    QTest::newRow("Fischer/Jäger: caption") << " Fisch / Fleisch"
                                            << "Fischer/Jäger:" << false << QString();
    QTest::newRow("bakery value field") << ""
                                        << "Lb_Baecker" << false << QString();
    QTest::newRow("disabled tax button") << ""
                                         << "Button6" << false << kTaxButtonHint;
    QTest::newRow("enabled tax button") << ""
                                        << "Button6" << true << kTaxButtonHint;
}

void TestMainWindow::hints()
{
    QFETCH(QString, group);
    QFETCH(QString, control);
    QFETCH(bool, taxEnabled);
    QFETCH(QString, hint);

    // The start values of "0" are enough for a successful run. The click has to come before the
    // page change, because Button1 is on the first page and clickButton() needs it visible.
    if (taxEnabled) {
        clickButton(form_->Button1);
        QVERIFY(form_->Button6->isEnabled());
    }
    QWidget* target =
        group.isEmpty() ? form_->findChild<QWidget*>(control) : captionLabel(group, control);
    QVERIFY(target);
    // The tax button is on the second page and every other target on the first. Mouse moves and
    // help events only make sense for a visible widget.
    form_->PageControl1->setCurrentIndex(control == QLatin1String("Button6") ? 1 : 0);
    QVERIFY(target->isVisible());

    QToolTip::hideText();
    if (hint.isEmpty()) {
        // The help event the hint timer would send, sent at once: nothing
        // may show, however slow the machine.
        const QPoint at(3, target->height() / 2);
        QHelpEvent help(QEvent::ToolTip, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &help);
        QVERIFY(!QToolTip::isVisible());
    } else {
        // Parks the mouse in the top right corner first, so the next move really enters the target
        // and starts the hint timer even if the pointer already rested there.
        QTest::mouseMove(form_.get(), QPoint(1030, 10));
        QTest::mouseMove(target, QPoint(3, target->height() / 2));
        // The hint is due after half a second; the long limit only gives slow machines room, and
        // the wait ends as soon as the hint is up.
        QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 20000);
        QCOMPARE(QToolTip::text(), hint);
    }
}

void TestMainWindow::hintsOnlyOnNamedControls()
{
    // Caption labels with a hint, plus the tax button; never a value field.
    int withHint = 0;
    // row.hint is null for buildings without a hint, so this counts the captions that must carry
    // one.
    for (const auto& row : kBuildingRows)
        withHint += row.hint ? 1 : 0;
    QCOMPARE(withHint, 20);

    const QStringList fields = displayFieldNames();
    QList<QWidget*> hinted;
    // findChildren() also descends into dialogs owned by the window. Comparing window() keeps only
    // widgets that sit in the main window itself.
    for (QWidget* widget : form_->findChildren<QWidget*>())
        if (widget->window() == form_.get() && !widget->toolTip().isEmpty())
            hinted << widget; // the window's dialogs have hints of their own
    // One more than the captions, for the tax button. Together with the checks below this rules
    // out a stray hint anywhere else.
    QCOMPARE(hinted.size(), withHint + 1);
    for (QWidget* widget : hinted) {
        QVERIFY2(!fields.contains(widget->objectName()), qPrintable(widget->objectName()));
        QVERIFY(widget == form_->Button6 || qobject_cast<QGroupBox*>(widget->parentWidget()));
    }
}

void TestMainWindow::hintTiming()
{
    // The times are the style's configuration (Qt's own are 700 ms and a
    // length-dependent 10 s or more); a test only checks they are in force.
    const QStyle* style = form_->style();
    // Asks the style the window really uses, so it fails if the application's settings are
    // replaced by another style. The constants are checked separately to keep both in step.
    QCOMPARE(style->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, form_.get()), 500);
    QCOMPARE(style->styleHint(QStyle::SH_ToolTip_FallAsleepDelay, nullptr, form_.get()), 2500);
    QCOMPARE(Application::kHintWakeUpMs, 500);
    QCOMPARE(Application::kHintDisplayMs, 2500);

    // Resting on a caption brings its hint.
    QLabel* baker = captionLabel(QStringLiteral(" Brot "), QStringLiteral("Bäcker:"));
    QToolTip::hideText();
    QTest::mouseMove(form_.get(), QPoint(1030, 10));
    QTest::mouseMove(baker, QPoint(3, 5));
    QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 20000);
    QCOMPARE(QToolTip::text(), kBreadHint);

    // Moving on to the next caption while one is up brings the next hint.
    QLabel* butcher = captionLabel(QStringLiteral(" Fleisch "), QStringLiteral("Fleischerei:"));
    // The mouse goes straight across while the first hint is still up, so the text has to change
    // without the hint being closed first.
    QTest::mouseMove(butcher, QPoint(3, 5));
    QTRY_COMPARE_WITH_TIMEOUT(QToolTip::text(), kMeatHint, 20000);

    // And it goes away by itself while the mouse rests.
    QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), 30000);
}

void TestMainWindow::focusOrder_data()
{
    // Each list ends with "tabs", and its length is also the number of Tab presses. Adding a
    // control to a page means adding its stop here in the right place.
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("taxEnabled");
    QTest::addColumn<QStringList>("stops"); // after the tab row, until it comes round again

    QTest::newRow("Rechner") << 0 << false
                             << QStringList{"Button1", "Edit1",   "Edit2",       "Edit3",
                                            "Edit4",   "Edit5",   "RadioGroup1", "Button3",
                                            "Button2", "Button4", "Button5",     "tabs"};
    // The disabled button is skipped, so the round starts with the first tax group. In the next
    // row it is enabled and comes before the groups.
    QTest::newRow("Steuer-Einnahmen, tax button disabled")
        << 1 << false << QStringList{"RadioGroup2", "RadioGroup3", "RadioGroup4",
                                     "RadioGroup5", "RadioGroup6", "tabs"};
    QTest::newRow("Steuer-Einnahmen, tax button enabled")
        << 1 << true << QStringList{"Button6",     "RadioGroup2", "RadioGroup3", "RadioGroup4",
                                    "RadioGroup5", "RadioGroup6", "tabs"};
}

void TestMainWindow::focusOrder()
{
    QFETCH(int, page);
    QFETCH(bool, taxEnabled);
    QFETCH(QStringList, stops);

    // Has to happen while the first page is current, since Button1 is not visible from the second.
    if (taxEnabled)
        clickButton(form_->Button1);
    form_->PageControl1->setCurrentIndex(page);
    form_->PageControl1->tabBar()->setFocus();
    QCOMPARE(focusName(), QStringLiteral("tabs"));

    QStringList visited;
    for (int i = 0; i < stops.size(); ++i) {
        // Each key goes to the widget that has the focus now, so one wrong stop also shifts the
        // stops after it in the visited list.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << focusName();
    }
    QCOMPARE(visited, stops);
}

void TestMainWindow::entrySelection_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("selectsAll");
    QTest::newRow("Tab") << "tab" << true;
    QTest::newRow("Backtab") << "backtab" << true;
    QTest::newRow("mouse click") << "click" << false;
}

void TestMainWindow::entrySelection()
{
    QFETCH(QString, how);
    QFETCH(bool, selectsAll);

    QLineEdit* target = entry(1);
    // type() leaves the focus in the target itself. Each branch below therefore moves it elsewhere
    // first, so that the target gains it anew in the way being tested.
    type(1, QStringLiteral("77"));
    if (how == "tab") {
        entry(0)->setFocus();
        QTest::keyClick(entry(0), Qt::Key_Tab);
    } else if (how == "backtab") {
        entry(2)->setFocus();
        QTest::keyClick(entry(2), Qt::Key_Backtab);
    } else {
        form_->Button1->setFocus();
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(60, 10));
    }
    QCOMPARE(QApplication::focusWidget(), target);
    // Tab and Backtab select the whole entry, while a click only places the cursor and selects
    // nothing.
    QCOMPARE(target->selectedText(), selectsAll ? QStringLiteral("77") : QString());

    // Typing after keyboard focus replaces the text.
    QTest::keyClicks(target, QStringLiteral("5"));
    // With "77" selected the 5 replaces it and leaves "5". After a click it is inserted beside the
    // old digits, so the text must differ from "5". Comparing the result with selectsAll covers
    // both cases.
    QCOMPARE(target->text() == QStringLiteral("5"), selectsAll);
}

void TestMainWindow::enterAndEscape_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("runs");

    // Enter in an entry must not start the calculation as a default button would. Only Enter on
    // the focused button itself runs it.
    QTest::newRow("Enter in an entry") << "Edit1" << int(Qt::Key_Return) << false;
    QTest::newRow("keypad Enter in an entry") << "Edit5" << int(Qt::Key_Enter) << false;
    QTest::newRow("Escape in an entry") << "Edit1" << int(Qt::Key_Escape) << false;
    QTest::newRow("Escape on the calculate button") << "Button1" << int(Qt::Key_Escape) << false;
    QTest::newRow("Enter on the calculate button") << "Button1" << int(Qt::Key_Return) << true;
}

void TestMainWindow::enterAndEscape()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(bool, runs);

    // 12 houses are 96 inhabitants, and 96 at 0,008 give the 0,768 expected after a run. Without
    // one the food field keeps its "0".
    type(0, QStringLiteral("12"));
    QWidget* target = form_->findChild<QWidget*>(focus);
    target->setFocus();
    QTest::keyClick(target, Qt::Key(key));

    // Escape must not close the window the way it closes a dialog.
    QVERIFY(form_->isVisible());
    QCOMPARE(form_->Button6->isEnabled(), runs);
    QCOMPARE(field(kFood)->text(), runs ? QStringLiteral("0,768") : QStringLiteral("0"));
}

void TestMainWindow::textsFitTheirPlaces()
{
    // Run again at other scale factors (CMakeLists.txt): the factor must
    // have reached the program, or the run checks scale 1 a second time.
    if (const QByteArray scale = qgetenv("VELMORA_SCALE_FACTOR"); !scale.isEmpty())
        QCOMPARE(qgetenv("QT_SCALE_FACTOR"), scale);
    // With the substitute fonts every text is whole: labels inside their
    // parent and clear of their neighbours, captions and items inside their
    // controls.
    enterCounts({"12", "7", "5", "3", "1"});
    clickButton(form_->Button1);
    for (int page = 0; page < form_->PageControl1->count(); ++page) {
        // Each page is brought to the front before it is measured, so its widgets have their final
        // sizes.
        form_->PageControl1->setCurrentIndex(page);
        QWidget* sheet = form_->PageControl1->widget(page);
        QVERIFY(sheet->width() >= 1033 && sheet->height() >= 593);
        for (QLabel* label : sheet->findChildren<QLabel*>()) {
            if (label->text().isEmpty())
                continue; // picture boxes
            const QString what = label->text();
            QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(what),
                     qPrintable(what));
            // A label's geometry is given in its parent's coordinates, as is the parent's rect(),
            // so the two can be compared directly.
            QVERIFY2(label->parentWidget()->rect().contains(label->geometry()), qPrintable(what));
            // Only direct children of the same parent are compared. Labels in other groups use
            // another coordinate system, and their rectangles would seem to overlap.
            for (QLabel* other :
                 label->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
                QVERIFY2(other == label || !other->geometry().intersects(label->geometry()),
                         qPrintable(what + QStringLiteral(" / ") + other->text()));
        }
        for (QPushButton* button : sheet->findChildren<QPushButton*>()) {
            // The style's margin is needed on both sides of the text, hence twice in the sum.
            const int margin =
                button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
            QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) + 2 * margin <=
                         button->width(),
                     qPrintable(button->text()));
        }
        for (QRadioButton* item : sheet->findChildren<QRadioButton*>())
            QVERIFY2(item->sizeHint().width() <= item->width(), qPrintable(item->text()));
        // Leaves 8 pixels at either end of the title: in a box 100 pixels wide the title may take
        // up to 84.
        for (QGroupBox* box : sheet->findChildren<QGroupBox*>())
            QVERIFY2(8 + box->fontMetrics().horizontalAdvance(box->title()) <= box->width() - 8,
                     qPrintable(box->title()));
    }
}

void TestMainWindow::accessibleNames()
{
    // No visible text names the entries (the portraits do) nor the value
    // fields (their captions stand beside them): screen readers get names.
    const auto nameOf = [](QWidget* widget) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        return accessible ? accessible->text(QAccessible::Name) : QString();
    };
    for (int k = 0; k < velmora::kTierCount; ++k)
        QCOMPARE(nameOf(entry(k)), QString::fromUtf8(kTiers[k].name));
    QCOMPARE(nameOf(field(QStringLiteral("Ed_Alk"))), QStringLiteral("Alkohol"));
    QCOMPARE(nameOf(field(QStringLiteral("Lb_Baecker"))), QStringLiteral("Bäcker"));
    QCOMPARE(nameOf(field(QStringLiteral("Label56"))), QStringLiteral("Steuer der Kaufleute"));
    for (const QString& name : displayFieldNames()) {
        QVERIFY2(!nameOf(field(name)).isEmpty(), qPrintable(name));
        // Qt names a label by its text unless told otherwise. A field without a name of its own
        // would be announced as its number, such as "0".
        QVERIFY2(nameOf(field(name)) != field(name)->text(), qPrintable(name));
    }
}

void TestMainWindow::resultsReadable_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("caption"); // what a reader says before the number
    QTest::addColumn<QString>("hint");    // of the caption label, for the reader
    for (const auto& good : kGoods)
        QTest::newRow(good.resultField)
            << QString::fromUtf8(good.resultField) << QString::fromUtf8(good.caption) << QString();
    for (const auto& row : kBuildingRows) {
        QString caption = QString::fromUtf8(row.caption);
        // The captions end in a colon on screen but not when spoken: "Bäcker:" becomes "Bäcker".
        caption.chop(1); // the colon
        // This building's name alone does not tell which chain the value belongs to, and
        // accessibilityTree() demands a different name for each result. The chain's title is added
        // without its outer spaces, so " Parfüm " leads to "Walfänger (Parfüm)".
        if (caption == QStringLiteral("Walfänger"))
            caption += QStringLiteral(" (") +
                       QString::fromUtf8(velmora::kBuildingChains[row.chain].caption).trimmed() +
                       QLatin1Char(')');
        // A missing hint is a null pointer in the table and becomes an empty text, which is what
        // the field's description must then be.
        QTest::newRow(row.field) << QString::fromUtf8(row.field) << caption
                                 << QString::fromUtf8(row.hint ? row.hint : "");
    }
    for (const auto& tier : kTiers)
        QTest::newRow(tier.taxField)
            << QString::fromUtf8(tier.taxField)
            << QStringLiteral("Steuer der ") + QString::fromUtf8(tier.name) << QString();
    QTest::newRow("total") << QString::fromUtf8(velmora::kTaxTotalField) << QStringLiteral("Gesamt")
                           << QString();
}

void TestMainWindow::resultsReadable()
{
    // After a calculation every result offers its caption as name and its
    // number as text, so a reader says "Bäcker: 1".
    QFETCH(QString, field);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    // The order matters: the run enables Button6, and the page change makes it visible for the
    // second click. After both, the tax fields hold results too.
    enterCounts({"12", "7", "5", "3", "1"});
    clickButton(form_->Button1);
    form_->PageControl1->setCurrentIndex(1);
    clickButton(form_->Button6);

    // The fetched column hides the member function of the same name, so the call needs this->.
    QLabel* label = this->field(field);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(label);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::StaticText);
    QCOMPARE(accessible->text(QAccessible::Name), caption);
    QCOMPARE(accessible->text(QAccessible::Value), label->text());
    QCOMPARE(accessible->text(QAccessible::Description), hint);
    QVERIFY(label->toolTip().isEmpty()); // the hint shows on the caption only
    QAccessibleTextInterface* text = accessible->textInterface();
    QVERIFY(text);
    // A reader can walk the number character by character. Its length and full text must match the
    // label, and -1 as the end stands for the end of the text.
    QCOMPARE(text->characterCount(), label->text().size());
    QCOMPARE(text->text(0, text->characterCount()), label->text());
    QCOMPARE(text->text(0, -1), label->text());
}

namespace
{

// Every node below root, depth first.
void collect(QAccessibleInterface* root, QList<QAccessibleInterface*>& nodes)
{
    // The root itself is left out. A parent is listed before its children, an order
    // accessibilityTree() relies on for the focused nodes. Qt keeps ownership of the interfaces,
    // so the list must not delete them.
    for (int i = 0; i < root->childCount(); ++i) {
        QAccessibleInterface* child = root->child(i);
        if (!child)
            continue;
        nodes << child;
        collect(child, nodes);
    }
}

} // namespace

void TestMainWindow::accessibilityTree()
{
    // The window as a reader walks it: a frame with its title; each result
    // once, under a name of its own; no rule of hyphens; and of the page
    // control and its tabs, only the tabs report the focus.
    enterCounts({"12", "7", "5", "3", "1"});
    clickButton(form_->Button1);
    // Puts the focus at a known place, as the last check of this test depends on which nodes
    // report it.
    form_->PageControl1->tabBar()->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(form_->PageControl1->tabBar()->hasFocus(), 10000);

    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form_.get());
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), form_->windowTitle());

    QList<QAccessibleInterface*> nodes;
    collect(window, nodes);
    // Counts how often each name occurs among the results, so that duplicates show up as 2 or
    // more.
    QHash<QString, int> resultNames;
    QStringList focused;
    for (QAccessibleInterface* node : nodes) {
        // Parent and child must agree on each other: a node's parent has to find that node among
        // its own children.
        QCOMPARE(node->parent()->indexOfChild(node) >= 0, true);
        const QString name = node->text(QAccessible::Name);
        QVERIFY2(!name.contains(QStringLiteral("------")), "the rule is in the tree");
        QVERIFY2(node->object() != form_->findChild<QLabel*>(QStringLiteral("Label58")),
                 "the rule is in the tree");
        // Results are recognised by offering their text through a text interface. Static text
        // without one is a caption and is checked in the second loop.
        if (node->textInterface() && node->role() == QAccessible::StaticText)
            ++resultNames[name];
        // A single tab has no QObject behind it, so it is listed by its name; nodes with an object
        // are listed by class.
        if (node->state().focused)
            focused << (node->object()
                            ? QString::fromLatin1(node->object()->metaObject()->className())
                            : name);
    }
    // As many different names as result fields. With each name counted once below, no field is
    // missing and none is doubled.
    QCOMPARE(resultNames.size(), displayFieldNames().size());
    for (auto it = resultNames.cbegin(); it != resultNames.cend(); ++it)
        QVERIFY2(it.value() == 1, qPrintable(it.key()));
    // The captions beside the fields and the pictures are not read twice.
    for (QAccessibleInterface* node : nodes) {
        const QString name = node->text(QAccessible::Name);
        // A caption such as "Bäcker:" would repeat the result "Bäcker", so the name is also looked
        // up without its last character.
        if (node->role() == QAccessible::StaticText && !node->textInterface())
            QVERIFY2(!resultNames.contains(name) && !resultNames.contains(name.chopped(1)),
                     qPrintable(name));
        QVERIFY2(node->role() != QAccessible::Graphic, qPrintable(name));
    }
    // The row of tabs and its current tab.
    QCOMPARE(focused, (QStringList{QStringLiteral("QTabBar"), QStringLiteral("Rechner")}));
}

void TestMainWindow::longEntryReachesTheBox()
{
    // A pasted text of any length stays whole in the entry and in the
    // message of the box.
    const QString text = QString(100000 - 1, QLatin1Char('7')) + QLatin1Char('x');
    QLineEdit* edit = entry(2);
    edit->setFocus();
    // 99999 sevens and an "x": not a number, so the run has to end in an error box that quotes it.
    QApplication::clipboard()->setText(text);
    edit->selectAll();
    edit->paste();
    // QLineEdit cuts pasted text at its maximum length, 32767 by default, so this holds only if
    // the entry allows more. The sizes come first, since a mismatch there is reported as two
    // numbers.
    QCOMPARE(edit->text().size(), text.size());
    QCOMPARE(edit->text(), text);

    const BoxWatcher boxes;
    clickButton(form_->Button1);
    QTRY_COMPARE_WITH_TIMEOUT(boxes.seen().count, 1, 30000);
    // Looks for the whole entry inside the message; the exact wording is covered by
    // failingEntry().
    QVERIFY(boxes.seen().text.contains(text));
}

namespace
{

// The program's windows of one class, shown or not.
template <typename Window> QList<Window*> windowsOf()
{
    // Hidden windows are top-level widgets too, so the size of this list says how many have been
    // built, not how many are open. Callers check isVisible() separately.
    QList<Window*> found;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* of = qobject_cast<Window*>(window))
            found << of;
    return found;
}

} // namespace

void TestMainWindow::secondaryWindows()
{
    clickButton(form_->Button3);
    // The second click must bring up the existing window, not build another.
    clickButton(form_->Button3);
    const QList<TForm2*> chains = windowsOf<TForm2>();
    QCOMPARE(chains.size(), 1);
    QVERIFY(chains.constFirst()->isVisible());

    // The expansion window runs modally: the click returns only after it
    // has been closed.
    bool shownDuringClick = false;
    // The modal window runs its own event loop inside the click, and the timer still fires there.
    // It has to be started before the click, since no line after the click is reached until the
    // window is closed.
    QTimer closer;
    closer.setInterval(10);
    connect(&closer, &QTimer::timeout, form_.get(), [&] {
        const QList<TForm3*> expansion = windowsOf<TForm3>();
        // Ticks before the window is up do nothing, and the next one looks again.
        if (expansion.size() == 1 && expansion.constFirst()->isVisible()) {
            shownDuringClick = true;
            expansion.constFirst()->close();
        }
    });
    closer.start();
    clickButton(form_->Button5);
    closer.stop();
    QVERIFY(shownDuringClick);
    // Closing hides the window without deleting it, so it is still found but no longer visible.
    QCOMPARE(windowsOf<TForm3>().size(), 1);
    QVERIFY(!windowsOf<TForm3>().constFirst()->isVisible());
}

void TestMainWindow::ownSecondaryWindowsBuiltOnFirstUse()
{
    // As the program starts: the main window alone, its secondary windows
    // built when first opened, then kept with what the user left in them.
    QVERIFY(windowsOf<TForm2>().isEmpty());
    QVERIFY(windowsOf<TForm3>().isEmpty());

    clickButton(form_->Button3);
    QCOMPARE(windowsOf<TForm2>().size(), 1);
    TForm2* chains = windowsOf<TForm2>().constFirst();
    QVERIFY(chains->isVisible());
    QVERIFY(windowsOf<TForm3>().isEmpty());
    auto* memo = chains->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    QVERIFY(memo);
    memo->setPlainText(QStringLiteral("edited"));
    chains->close();
    QVERIFY(!chains->isVisible());
    QVERIFY(form_->isVisible());
    clickButton(form_->Button3);
    // Comparing the pointers shows it is the same window as before, not a new one that replaced
    // it.
    QCOMPARE(windowsOf<TForm2>(), QList<TForm2*>{chains});
    QVERIFY(chains->isVisible());
    QCOMPARE(memo->toPlainText(), QStringLiteral("edited"));

    // The expansion window is modal; it reads this window's sheet.
    int shownDuringClick = 0;
    QTimer closer;
    closer.setInterval(10);
    connect(&closer, &QTimer::timeout, form_.get(), [&] {
        const QList<TForm3*> expansion = windowsOf<TForm3>();
        if (expansion.size() == 1 && expansion.constFirst()->isVisible()) {
            ++shownDuringClick;
            auto* islands = expansion.constFirst()->findChild<QLineEdit*>(
                QString::fromUtf8(velmora::kIslandsField));
            // The first opening leaves a 3 behind and the second must find it, which proves that
            // the window and its contents were kept in between.
            if (shownDuringClick == 1)
                islands->setText(QStringLiteral("3"));
            else
                QCOMPARE(islands->text(), QStringLiteral("3"));
            expansion.constFirst()->close();
        }
    });
    closer.start();
    clickButton(form_->Button5);
    clickButton(form_->Button5);
    closer.stop();
    // Two clicks gave two openings, each closed by the timer before the click returned.
    QCOMPARE(shownDuringClick, 2);
    QCOMPARE(windowsOf<TForm3>().size(), 1);
    QVERIFY(!windowsOf<TForm3>().constFirst()->isVisible());

    // They go with the main window.
    form_.reset();
    // The main window owns both, so destroying it removes them even though they were only hidden.
    // form_ is empty from here on; the reset() in cleanup() then has nothing to do.
    QVERIFY(windowsOf<TForm2>().isEmpty());
    QVERIFY(windowsOf<TForm3>().isEmpty());
}

void TestMainWindow::closingMainWindowEndsProgram()
{
    clickButton(form_->Button3);
    QCOMPARE(windowsOf<TForm2>().size(), 1);
    TForm2* chains = windowsOf<TForm2>().constFirst();
    // With this set, Qt's rule of quitting after the last such window would keep the program
    // running while the chains window is open. exec() can then return in time only if closing the
    // main window ends the program by itself.
    chains->setAttribute(Qt::WA_QuitOnClose, true); // the wiring must not rely on Form2
    bool chainsShownAtClose = false;
    // A delay of 0 runs the function on the first turn of exec(), so the close happens inside the
    // running loop. The visibility is recorded before the close, as ending the program may hide
    // the other window.
    QTimer::singleShot(0, form_.get(), [&] {
        chainsShownAtClose = chains->isVisible();
        form_->close();
    });
    // Fails the test instead of hanging if the loop keeps running.
    QTimer hang;
    hang.setSingleShot(true);
    // Exit code 1 makes the comparison with 0 below fail, which tells this way out from a normal
    // end.
    connect(&hang, &QTimer::timeout, form_.get(), [] { QCoreApplication::exit(1); });
    hang.start(30000);
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(chainsShownAtClose);
}

int main(int argc, char** argv)
{
    // The application object has to exist before the first widget, and init() builds the window as
    // soon as qExec() starts a test.
    Application app(argc, argv);
    TestMainWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_unit1.moc"
