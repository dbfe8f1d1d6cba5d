// The expansion materials window: its controls reach CalculateMaterials by
// name and show what it wrote, failures land in the error box, the modal
// showing blocks the other windows and ends however the window is closed.

#include "Unit2.h"
#include "Unit3.h"
#include "application.h"
#include "boxwatcher.h"
#include "calculation.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <QtEndian>

#include <algorithm>
#include <array>
#include <functional>
#include <utility>

using velmora::ResultSheet;

namespace
{

// The calculation's field keys double as the object names of the entries in the window, so a test
// finds an entry with the same string that CalculateMaterials reads it by.
const QString kIslands = QString::fromUtf8(velmora::kIslandsField);
const QString kMarketHouses = QString::fromUtf8(velmora::kMarketHousesField);

// The order matters: calculates_data() pairs entry i with row i of its per-chain results, so
// "CheckBox1" must stay first to go with the bakeries.
const QStringList kAllChecks{"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4",
                             "CheckBox5", "CheckBox6", "CheckBox7", "CheckBox8"};

// materialRows_data() picks these by index, in the order wood, tools, bricks, marble. The icon
// tests walk the whole array and use each path as the row name.
const std::array<const char*, 4> kIconPaths{
    ":/artwork/materials/holz.bmp",
    ":/artwork/materials/werkzeug.bmp",
    ":/artwork/materials/ziegel.bmp",
    ":/artwork/materials/marmor.bmp",
};

// The main calculation with 1000 inhabitants in every tier: 7 bakeries,
// 12 weaving mills, 10 breweries, 4 tobacco works, 1 lamp-oil whaler,
// 3 confectioneries, 1 perfume whaler, 1 gold mine.
ResultSheet thousandPerTier()
{
    // The mode and the inhabitants have to be in the sheet before the run, which leaves its
    // building counts in the same sheet. The tests then hand that sheet to the window as the state
    // after a main calculation.
    ResultSheet sheet;
    sheet.setChoice(velmora::kPopulationModeChoice, 1);
    for (const auto& tier : velmora::kTiers)
        sheet.setText(tier.entryField, "1000");
    velmora::RunMainCalculation(sheet);
    return sheet;
}

// Writes the bakery count straight into its result field without running the main calculation, so
// the bread chain has a known count of 1 and the other chains have none.
ResultSheet oneBakery()
{
    ResultSheet sheet;
    sheet.setText("Lb_Baecker", "1");
    return sheet;
}

// Turns the name in a data row into a sheet, which keeps the rows plain text. Any other name, the
// null string included, gives an empty sheet, the state before a main calculation.
ResultSheet mainSheet(const QString& name)
{
    if (name == QLatin1String("1000 per tier"))
        return thousandPerTier();
    if (name == QLatin1String("one bakery"))
        return oneBakery();
    return ResultSheet();
}

// Looks through the whole widget tree for a child with this name and type; a control of another
// type counts as missing. qFatal ends the program, so callers may use the pointer without a null
// check. The form keeps ownership.
template <typename T> T* control(QWidget& form, const QString& name)
{
    auto* found = form.findChild<T*>(name);
    if (!found)
        qFatal("no %s named %s", T::staticMetaObject.className(), qPrintable(name));
    return found;
}

// Returns the four result texts in the order of kMaterials. The expected lists throughout these
// tests follow that order.
QStringList results(QWidget& form)
{
    QStringList texts;
    for (const auto& material : velmora::kMaterials)
        texts << control<QLabel>(form, QString::fromUtf8(material.field))->text();
    return texts;
}

// Clicks as the user does: on the check box's indicator, on the button.
void tick(QWidget& form, const QString& name)
{
    // The position is given because mouseClick aims at the widget's centre by default, which may
    // lie past the end of a short caption, where a check box does not react.
    auto* check = control<QCheckBox>(form, name);
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));
}

void pressCalculate(QWidget& form)
{
    QTest::mouseClick(control<QPushButton>(form, QStringLiteral("Button1")), Qt::LeftButton);
}

// Runs showModal() and, once its loop runs, `whileOpen` followed by `close`.
// Returns false when the modal showing did not end within a few seconds.
bool runModal(TForm3& form, const std::function<void()>& whileOpen,
              const std::function<void()>& close)
{
    // Set by the watchdog and read after showModal() returns, to tell an ending that was forced
    // from one that the window reached itself.
    bool timedOut = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, &form, [&timedOut] {
        timedOut = true;
        // Leaves the running event loops without going through the form, so the test gets control
        // back even when closing the form is the very thing that fails.
        QCoreApplication::exit(1);
    });
    // A zero timer fires once an event loop runs, which here is the one inside showModal(). Code
    // placed after showModal() would run too late to act on the open window.
    QTimer::singleShot(0, &form, [&] {
        whileOpen();
        // A QCOMPARE that fails inside whileOpen returns from that callable alone, so close()
        // still follows and the modal loop is not left waiting.
        close();
        // Armed after close(), so the time whileOpen takes does not count. When the loop ends
        // normally, the timer is destroyed on return before it can fire.
        watchdog.start(30000);
    });
    form.showModal();
    return !timedOut;
}

// For tests that do not care how the window goes away: ends the showing with close().
bool runModal(TForm3& form, const std::function<void()>& whileOpen)
{
    return runModal(form, whileOpen, [&form] { form.close(); });
}

// Reads a little-endian number whatever the byte order of the machine. There is no bounds check:
// the caller must make sure that offset + 4 bytes exist, as the BMP test does with its size check.
quint32 le32(const QByteArray& bytes, int offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

quint16 le16(const QByteArray& bytes, int offset)
{
    return qFromLittleEndian<quint16>(bytes.constData() + offset);
}

} // namespace

// Qt Test runs the private slots as tests and calls a slot named with _data first to fill the
// table for its namesake, which then runs once per row. Each run builds its own sheet and form, so
// no state passes from one test or row to the next.
class TestUnit3 : public QObject
{
    Q_OBJECT
private slots:
    void firstOpening_data();
    void firstOpening();
    void calculates_data();
    void calculates();
    void readsMainCountsAtEachRun();
    void invalidEntryShowsErrorBox_data();
    void invalidEntryShowsErrorBox();
    void keepsStateAcrossOpenings();
    void modalShowingEndsHoweverClosed_data();
    void modalShowingEndsHoweverClosed();
    void blocksOtherWindowsWhileOpen();
    void escapeAndEnter();
    void focusOrderAndSelectAll();
    void textsWholeAndNothingOverlaps();
    void materialRows_data();
    void materialRows();
    void materialIconsAreUncompressed24BitBmps_data();
    void materialIconsAreUncompressed24BitBmps();
    void materialIconsAtDoubleDensity_data();
    void materialIconsAtDoubleDensity();
};

void TestUnit3::firstOpening_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("groupBox"); // empty: directly in the window

    // Named once because the eight check boxes share this parent. The group titles below carry a
    // blank at both ends, and the comparison is exact.
    const QString choices = QStringLiteral("GroupBox1");
    QTest::newRow("GroupBox1") << "GroupBox1"
                               << " Auswahl "
                               << "";
    QTest::newRow("GroupBox3") << "GroupBox3"
                               << " Anzahl der zu besiedelnden Inseln "
                               << "";
    QTest::newRow("GroupBox2") << "GroupBox2"
                               << " Anzahl der Markthäuser "
                               << "";
    QTest::newRow("CheckBox1") << "CheckBox1"
                               << "Nahrung (Brot)" << choices;
    QTest::newRow("CheckBox2") << "CheckBox2"
                               << "Stoffe" << choices;
    QTest::newRow("CheckBox3") << "CheckBox3"
                               << "Alkohol" << choices;
    QTest::newRow("CheckBox4") << "CheckBox4"
                               << "Rauchwaren" << choices;
    QTest::newRow("CheckBox5") << "CheckBox5"
                               << "Lampenöl" << choices;
    QTest::newRow("CheckBox6") << "CheckBox6"
                               << "Pralinen" << choices;
    QTest::newRow("CheckBox7") << "CheckBox7"
                               << "Parfüm" << choices;
    QTest::newRow("CheckBox8") << "CheckBox8"
                               << "Schmuck" << choices;
    // The two entries start differently: one island, but no market house. Other tests rely on this
    // when they press the button without filling in both.
    QTest::newRow("Edit1 islands") << "Edit1"
                                   << "1"
                                   << "GroupBox3";
    QTest::newRow("Edit2 market houses") << "Edit2"
                                         << "0"
                                         << "GroupBox2";
    QTest::newRow("Button1") << "Button1"
                             << "Berechnen"
                             << "";
    // The result labels start at "0" although the starting inputs would give 6 and 4, which shows
    // that opening the window does not calculate.
    QTest::newRow("Label1") << "Label1"
                            << "0"
                            << "";
    QTest::newRow("Label2") << "Label2"
                            << "0"
                            << "";
    QTest::newRow("Label3") << "Label3"
                            << "0"
                            << "";
    QTest::newRow("Label4") << "Label4"
                            << "0"
                            << "";
}

void TestUnit3::firstOpening()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, groupBox);

    ResultSheet sheet;
    TForm3 form(sheet);
    form.show();

    QCOMPARE(form.windowTitle(), QStringLiteral("Angabe zum benötigten Material bei Expansion"));
    auto* widget = control<QWidget>(form, name);
    QVERIFY(widget->isVisible());
    // The cast gives null when the parent is not a group box. That becomes a null QString, which
    // compares equal to the empty text in the data row.
    const auto* container = qobject_cast<QGroupBox*>(widget->parentWidget());
    QCOMPARE(container ? container->objectName() : QString(), groupBox);
    // Tells the kinds apart by class, since each keeps its text under a different getter.
    // QAbstractButton covers both the check boxes and the push button; for the latter isChecked()
    // is simply false.
    if (auto* box = qobject_cast<QGroupBox*>(widget)) {
        QCOMPARE(box->title(), text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        QCOMPARE(button->text(), text);
        QVERIFY(!button->isChecked());
    } else if (auto* entry = qobject_cast<QLineEdit*>(widget)) {
        QCOMPARE(entry->text(), text);
        QVERIFY(!entry->isReadOnly());
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        QCOMPARE(label->text(), text);
    } else {
        QFAIL("unexpected kind of control");
    }
}

// Each row holds the state of the main calculation, the boxes to tick, the two entries and the
// four results. The rows fit a plain sum: 6 wood and 4 tools per island, 5 and 3 per market house,
// plus the building costs of each ticked chain.
void TestUnit3::calculates_data()
{
    QTest::addColumn<QString>("main");
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<QString>("islands");
    QTest::addColumn<QString>("marketHouses");
    QTest::addColumn<QStringList>("expected");

    const QString none;
    QTest::newRow("first-opening inputs") << none << QStringList() << "1"
                                          << "0" << QStringList{"6", "4", "0", "0"};
    QTest::newRow("no islands, no market houses") << none << QStringList() << "0"
                                                  << "0" << QStringList{"0", "0", "0", "0"};
    // 2 islands give 12 wood and 8 tools, 3 market houses add 15 and 9, which makes 27 and 17.
    QTest::newRow("2 islands, 3 market houses") << none << QStringList() << "2"
                                                << "3" << QStringList{"27", "17", "0", "0"};
    // One bakery adds 27 wood, 23 tools and 26 bricks to the 6 and 4 of the single island.
    QTest::newRow("bread with one bakery") << "one bakery" << QStringList{"CheckBox1"} << "1"
                                           << "0" << QStringList{"33", "27", "26", "0"};
    // Equals the eight single-chain rows below added up, with the island counted once. For wood
    // the rows sum to 740, which contains the island's 6 eight times; taking off seven of them
    // leaves 698.
    QTest::newRow("everything after 1000 per tier")
        << "1000 per tier" << kAllChecks << "1"
        << "0" << QStringList{"698", "579", "566", "12"};
    // With an empty sheet the ticked chains have no counts to multiply, so just the island's 6 and
    // 4 remain and no error appears.
    QTest::newRow("ticks count nothing before a main calculation")
        << none << kAllChecks << "1"
        << "0" << QStringList{"6", "4", "0", "0"};

    // One chain at a time after 1000 per tier, so every box reads its own chain field.
    const std::array<QStringList, 8> single{{
        {"195", "165", "182", "0"}, // 7 bakeries
        {"138", "76", "0", "0"},    // 12 weaving mills
        {"146", "124", "130", "0"}, // 10 breweries
        {"66", "52", "56", "0"},    // 4 tobacco works
        {"23", "24", "28", "0"},    // 1 lamp-oil whaler
        {"75", "67", "66", "0"},    // 3 confectioneries
        {"53", "69", "78", "6"},    // 1 perfume whaler
        {"44", "30", "26", "6"},    // 1 gold mine
    }};
    // Row i belongs to box i. Since the eight results differ, a box wired to another chain's field
    // would show the wrong numbers. The 195 wood of the first row is 7 bakeries at 27 plus 6 for
    // the island.
    for (std::size_t i = 0; i < single.size(); ++i) {
        const QString name = kAllChecks[static_cast<qsizetype>(i)];
        QTest::addRow("only %s after 1000 per tier", qPrintable(name))
            << "1000 per tier" << QStringList{name} << "1"
            << "0" << single[i];
    }
}

void TestUnit3::calculates()
{
    QFETCH(QString, main);
    QFETCH(QStringList, ticked);
    QFETCH(QString, islands);
    QFETCH(QString, marketHouses);
    QFETCH(QStringList, expected);

    const ResultSheet sheet = mainSheet(main);
    TForm3 form(sheet);
    form.show();
    // Ticks every box before checking any, so a click that cleared an earlier box would be noticed
    // as well.
    for (const QString& name : ticked)
        tick(form, name);
    for (const QString& name : ticked)
        QVERIFY2(control<QCheckBox>(form, name)->isChecked(), qPrintable(name));
    control<QLineEdit>(form, kIslands)->setText(islands);
    control<QLineEdit>(form, kMarketHouses)->setText(marketHouses);

    // Has to exist before the click, because a message box would open during pressCalculate(). An
    // empty text afterwards means that the run raised none.
    const testsupport::BoxWatcher boxes;
    pressCalculate(form);

    QCOMPARE(boxes.seen().text, QString());
    QCOMPARE(results(form), expected);
}

void TestUnit3::readsMainCountsAtEachRun()
{
    // The form works on this very sheet, not on a snapshot, so the sheet must outlive the form.
    // Declaring it first ensures that, as locals are destroyed in reverse order.
    ResultSheet sheet = oneBakery();
    TForm3 form(sheet);
    form.show();
    tick(form, QStringLiteral("CheckBox1"));
    pressCalculate(form);
    QCOMPARE(results(form), (QStringList{"33", "27", "26", "0"}));

    // A later main calculation shows only after the next "Berechnen".
    sheet.setText("Lb_Baecker", "2");
    QCOMPARE(results(form), (QStringList{"33", "27", "26", "0"}));
    // Two bakeries cost 54 wood, 46 tools and 52 bricks; with the island's 6 and 4 that makes 60,
    // 50 and 52. The comparison before this press proves that changing the sheet alone does not
    // touch the labels.
    pressCalculate(form);
    QCOMPARE(results(form), (QStringList{"60", "50", "52", "0"}));
}

// Each row spoils one entry and keeps the other valid, so the message can be traced to a single
// field. It must quote the text exactly as typed.
void TestUnit3::invalidEntryShowsErrorBox_data()
{
    QTest::addColumn<QString>("islands");
    QTest::addColumn<QString>("marketHouses");
    QTest::addColumn<QString>("message");

    QTest::newRow("empty islands") << ""
                                   << "0"
                                   << "'' is not a valid integer value.";
    QTest::newRow("letters as islands") << "abc"
                                        << "0"
                                        << "'abc' is not a valid integer value.";
    QTest::newRow("empty market houses") << "1"
                                         << ""
                                         << "'' is not a valid integer value.";
    // The blank is not trimmed away: "3 " is refused, and the quoted text still contains the
    // blank.
    QTest::newRow("trailing blank in market houses") << "1"
                                                     << "3 "
                                                     << "'3 ' is not a valid integer value.";
}

void TestUnit3::invalidEntryShowsErrorBox()
{
    QFETCH(QString, islands);
    QFETCH(QString, marketHouses);
    QFETCH(QString, message);

    const ResultSheet sheet;
    TForm3 form(sheet);
    auto* edit1 = control<QLineEdit>(form, kIslands);
    auto* edit2 = control<QLineEdit>(form, kMarketHouses);

    const testsupport::BoxWatcher boxes;
    // What happens while the window is open is stored here and checked after the loop has ended.
    // The checks outside the callable can then stop the whole test, which a check inside it
    // cannot.
    bool openAfterBox = false;
    bool stillModal = false;
    QStringList resultsAfterBox;
    const bool ended = runModal(form, [&] {
        // Results from an earlier run, which the failure must leave alone.
        edit1->setText(QStringLiteral("2"));
        pressCalculate(form);
        QCOMPARE(boxes.seen().count, 0);

        edit1->setText(islands);
        edit2->setText(marketHouses);
        pressCalculate(form);
        // pressCalculate() returns once the error box has been dismissed, so this sees the window
        // as the user finds it afterwards.
        openAfterBox = form.isVisible();
        stillModal = QApplication::activeModalWidget() == &form;
        resultsAfterBox = results(form);
    });

    QVERIFY(ended);
    QCOMPARE(boxes.seen().count, 1);
    QCOMPARE(boxes.seen().text, message);
    QCOMPARE(boxes.seen().title, Application::title());
    QCOMPARE(boxes.seen().icon, QMessageBox::Critical);
    QCOMPARE(boxes.seen().buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
    QVERIFY(openAfterBox);
    QVERIFY(stillModal);
    // 12 and 8 come from the earlier run with 2 islands. In the rows with 1 island and bad market
    // houses, a run that wrote part of its results before failing could have put the island's 6 or
    // 4 here.
    QCOMPARE(resultsAfterBox, (QStringList{"12", "8", "0", "0"}));
    QCOMPARE(edit1->text(), islands);
    QCOMPARE(edit2->text(), marketHouses);
}

// Opens the same form object twice. Ticks, entries and results live in its controls, so the second
// showing must find them as the first one left them.
void TestUnit3::keepsStateAcrossOpenings()
{
    const ResultSheet sheet = thousandPerTier();
    TForm3 form(sheet);

    QVERIFY(runModal(form, [&] {
        tick(form, QStringLiteral("CheckBox3"));
        tick(form, QStringLiteral("CheckBox8"));
        control<QLineEdit>(form, kIslands)->setText(QStringLiteral("4"));
        control<QLineEdit>(form, kMarketHouses)->setText(QStringLiteral("2"));
        pressCalculate(form);
    }));
    QVERIFY(!form.isVisible());

    QStringList ticked;
    QStringList entries;
    QStringList shown;
    QVERIFY(runModal(form, [&] {
        // Goes through all eight boxes instead of the two that were ticked, so a box that became
        // ticked by mistake is caught too.
        for (const QString& name : kAllChecks) {
            if (control<QCheckBox>(form, name)->isChecked())
                ticked << name;
        }
        entries << control<QLineEdit>(form, kIslands)->text()
                << control<QLineEdit>(form, kMarketHouses)->text();
        // The expected wood of 212 is made of 140 for 10 breweries, 38 for the gold mine, 24 for 4
        // islands and 10 for 2 market houses.
        shown = results(form);
    }));

    QCOMPARE(ticked, (QStringList{"CheckBox3", "CheckBox8"}));
    QCOMPARE(entries, (QStringList{"4", "2"}));
    // 10 breweries, 1 gold mine, 4 islands, 2 market houses.
    QCOMPARE(shown, (QStringList{"212", "168", "156", "6"}));
}

void TestUnit3::modalShowingEndsHoweverClosed_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("close button") << 0;
    QTest::newRow("close()") << 1;
    QTest::newRow("hide()") << 2;
}

void TestUnit3::modalShowingEndsHoweverClosed()
{
    QFETCH(int, how);

    const ResultSheet sheet;
    TForm3 form(sheet);
    bool shownModal = false;
    // Passes its own closing action, since the way of closing is what varies here. A way that does
    // not end the loop makes runModal() return false through its watchdog.
    const bool ended = runModal(
        form, [&] { shownModal = form.isVisible() && QApplication::activeModalWidget() == &form; },
        [&] {
            switch (how) {
            case 0:
                form.windowHandle()->close(); // what the frame's close button does
                break;
            case 1:
                form.close();
                break;
            default:
                // Hiding sends no close event, so a modal loop that waited for closeEvent() alone
                // would go on running here.
                form.hide();
                break;
            }
        });

    QVERIFY(shownModal);
    QVERIFY(ended);
    QVERIFY(!form.isVisible());
    // Once the window is gone no modal widget may remain, or the other windows would stay blocked.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void TestUnit3::blocksOtherWindowsWhileOpen()
{
    // Stand-in for the main window: one button that counts its clicks.
    QWidget mainWindow;
    auto* button = new QPushButton(QStringLiteral("Bedarf an Material zur Expansion"), &mainWindow);
    new QVBoxLayout(&mainWindow);
    mainWindow.layout()->addWidget(button);
    int clicks = 0;
    connect(button, &QPushButton::clicked, &mainWindow, [&clicks] { ++clicks; });
    mainWindow.show();
    // Events sent to a window that is not yet on screen may be lost, so both windows are waited
    // for before the first click or key.
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));

    TForm2 chains;
    chains.showWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&chains));
    auto* memo = control<QPlainTextEdit>(chains, QStringLiteral("Memo1"));
    // Keys sent to a window go to its focus widget, so the list must hold the focus for
    // typeIntoList() to change its text.
    memo->setFocus();

    // Both reach their controls through the window system before and after.
    const auto clickMain = [&] {
        // Aims at the QWindow, where Qt applies the modal block, and not at the button itself. The
        // position therefore has to be mapped from the button to its window.
        QTest::mouseClick(mainWindow.windowHandle(), Qt::LeftButton, {},
                          button->mapTo(&mainWindow, button->rect().center()));
    };
    const auto typeIntoList = [&](Qt::Key key) { QTest::keyClick(chains.windowHandle(), key); };
    clickMain();
    typeIntoList(Qt::Key_X);
    // Proves that click and key arrive while nothing is modal. Without this, the unchanged values
    // later on could just mean that the events never reach their targets.
    QCOMPARE(clicks, 1);
    QVERIFY(memo->toPlainText().startsWith(QStringLiteral("xHolzfäller")));

    const ResultSheet sheet;
    TForm3 form(sheet);
    // Starts at a number that no count of clicks can have, so a callable that did not run fails
    // the comparison.
    int clicksWhileOpen = -1;
    QString listWhileOpen;
    QVERIFY(runModal(form, [&] {
        clickMain();
        typeIntoList(Qt::Key_Y);
        clicksWhileOpen = clicks;
        listWhileOpen = memo->toPlainText();
    }));

    QCOMPARE(clicksWhileOpen, 1);
    // The cursor stands behind the "x", so a "y" that got through would make the text begin with
    // "xyHolz".
    QVERIFY(listWhileOpen.startsWith(QStringLiteral("xHolzfäller")));
    // The second counted click shows that the block is lifted once the modal showing has ended.
    clickMain();
    QCOMPARE(clicks, 2);
}

void TestUnit3::escapeAndEnter()
{
    const ResultSheet sheet;
    TForm3 form(sheet);
    auto* edit1 = control<QLineEdit>(form, kIslands);
    auto* button1 = control<QPushButton>(form, QStringLiteral("Button1"));

    bool openAfterEscape = false;
    QStringList afterEnterInEntry;
    QStringList afterEnterOnButton;
    QVERIFY(runModal(form, [&] {
        // Escape closes a QDialog by default; here the window must stay open.
        QTest::keyClick(form.windowHandle(), Qt::Key_Escape);
        openAfterEscape = form.isVisible();

        // Two islands would give 12 and 8, so a calculation started by Enter in the entry would
        // show up in labels that still read "0".
        edit1->setText(QStringLiteral("2"));
        edit1->setFocus();
        QTest::keyClick(form.windowHandle(), Qt::Key_Return);
        afterEnterInEntry = results(form);

        // With the focus on the button, the same key does run the calculation. The inputs have not
        // changed, so the focus alone makes the difference.
        button1->setFocus();
        QTest::keyClick(form.windowHandle(), Qt::Key_Return);
        afterEnterOnButton = results(form);
    }));

    QVERIFY(openAfterEscape);
    QCOMPARE(afterEnterInEntry, (QStringList{"0", "0", "0", "0"}));
    QCOMPARE(afterEnterOnButton, (QStringList{"12", "8", "0", "0"}));
}

void TestUnit3::focusOrderAndSelectAll()
{
    const ResultSheet sheet;
    TForm3 form(sheet);
    form.show();
    form.activateWindow();
    // QApplication::focusWidget() is null while no window of the program is active, so the test
    // must wait before it reads the focus.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    control<QCheckBox>(form, QStringLiteral("CheckBox1"))->setFocus();

    QStringList order{QApplication::focusWidget()->objectName()};
    QStringList selectedOnEntry;
    // There are 11 stops: eight boxes, the button and two entries. The eleventh Tab must therefore
    // come back to CheckBox1, which proves that the circle is closed and has no further stop.
    for (int i = 0; i < 11; ++i) {
        QTest::keyClick(form.windowHandle(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        order << focus->objectName();
        // Reaching an entry by Tab must select its whole text. Edit2 comes before Edit1, hence "0"
        // and then "1".
        if (auto* entry = qobject_cast<QLineEdit*>(focus))
            selectedOnEntry << entry->selectedText();
    }
    QCOMPARE(order, (QStringList{"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5",
                                 "CheckBox6", "CheckBox7", "CheckBox8", "Button1", "Edit2", "Edit1",
                                 "CheckBox1"}));
    QCOMPARE(selectedOnEntry, (QStringList{"0", "1"}));

    // Typing into an entry reached by the keyboard replaces its text.
    QTest::keyClick(form.windowHandle(), Qt::Key_Backtab);
    // The loop ended on CheckBox1, so one step back lands in Edit1. Its "1" is selected and gets
    // replaced; without the selection the entry would not read "7".
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
    QCOMPARE(control<QLineEdit>(form, kIslands)->text(), QStringLiteral("7"));
}

void TestUnit3::textsWholeAndNothingOverlaps()
{
    // Run again at other scale factors (CMakeLists.txt): the factor must
    // have reached the program, or the run checks scale 1 a second time.
    if (const QByteArray scale = qgetenv("VELMORA_SCALE_FACTOR"); !scale.isEmpty())
        QCOMPARE(qgetenv("QT_SCALE_FACTOR"), scale);
    // Whatever font the machine substitutes, no caption is cut and no two
    // controls cover each other.
    const ResultSheet sheet = thousandPerTier();
    TForm3 form(sheet);
    form.show();
    for (const QString& name : kAllChecks)
        tick(form, name);
    // Fills the labels with the three-digit results of the row with every chain ticked, so that
    // the widths are measured with long numbers instead of "0".
    pressCalculate(form);

    // The controls are direct children of whatever widget holds the group boxes, which need not be
    // the form itself, so it is found through one of them.
    auto* client = control<QGroupBox>(form, QStringLiteral("GroupBox1"))->parentWidget();
    QList<QWidget*> siblings = client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QGroupBox* box : client->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly)) {
        QVERIFY2(box->width() >= box->minimumSizeHint().width(), qPrintable(box->objectName()));
        const auto inner = box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (QWidget* child : inner) {
            QVERIFY2(box->contentsRect().contains(child->geometry()),
                     qPrintable(child->objectName()));
            if (auto* check = qobject_cast<QCheckBox*>(child))
                QVERIFY2(check->width() >= check->sizeHint().width(), qPrintable(check->text()));
        }
        // Compares each pair of controls within one box. A widget always intersects itself, hence
        // the a == b exception.
        for (QWidget* a : inner) {
            for (QWidget* b : inner)
                QVERIFY2(a == b || !a->geometry().intersects(b->geometry()),
                         qPrintable(a->objectName() + " / " + b->objectName()));
        }
    }
    for (QWidget* a : siblings) {
        // Labels that show an icon are left out; this check is about captions and numbers.
        if (auto* label = qobject_cast<QLabel*>(a); label && label->pixmap().isNull())
            QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
        for (QWidget* b : siblings)
            QVERIFY2(a == b || !a->geometry().intersects(b->geometry()),
                     qPrintable(a->objectName() + " / " + b->objectName()));
    }
    auto* button = control<QPushButton>(form, QStringLiteral("Button1"));
    QVERIFY(button->width() > button->fontMetrics().horizontalAdvance(button->text()));
}

void TestUnit3::materialRows_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("icon");

    QTest::newRow("wood") << "Image1"
                          << "Label1"
                          << "Holz" << kIconPaths[0];
    QTest::newRow("tools") << "Image2"
                           << "Label2"
                           << "Werkzeug" << kIconPaths[1];
    QTest::newRow("bricks") << "Image3"
                            << "Label3"
                            << "Ziegel" << kIconPaths[2];
    QTest::newRow("marble") << "Image4"
                            << "Label4"
                            << "Mamor" << kIconPaths[3];
}

void TestUnit3::materialRows()
{
    QFETCH(QString, image);
    QFETCH(QString, result);
    QFETCH(QString, caption);
    QFETCH(QString, icon);

    const ResultSheet sheet;
    TForm3 form(sheet);
    form.show();

    // The row's icon, unscaled, in the picture box's top-left corner.
    auto* picture = control<QLabel>(form, image);
    const QImage expected(icon);
    // Without this check a wrong path could pass unnoticed, since a missing expected image and an
    // empty picture label would compare as two null images.
    QVERIFY(!expected.isNull());
    // Images of different formats do not compare equal even when they show the same picture, so
    // the label's pixmap is converted to the file's format first.
    QCOMPARE(picture->pixmap().toImage().convertToFormat(expected.format()), expected);
    QVERIFY(!picture->hasScaledContents());
    QCOMPARE(picture->alignment(), Qt::AlignLeft | Qt::AlignTop);
    QVERIFY(picture->width() >= expected.width() && picture->height() >= expected.height());

    // The caption stands on the result's line, to its right.
    auto* value = control<QLabel>(form, result);
    QLabel* captionLabel = nullptr;
    // The caption label is found by its text, as the data row gives no object name for it.
    for (QLabel* label : form.findChildren<QLabel*>()) {
        if (label->text() == caption)
            captionLabel = label;
    }
    QVERIFY(captionLabel);
    QCOMPARE(captionLabel->y(), value->y());
    QVERIFY(captionLabel->x() > value->geometry().right());
    QVERIFY(value->x() > picture->geometry().right());

    // A screen reader hears the caption and the number of the last run.
    pressCalculate(form);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(value);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), caption);
    QVERIFY(accessible->textInterface());
    QCOMPARE(accessible->textInterface()->text(0, -1), value->text());
    QCOMPARE(accessible->text(QAccessible::Value), value->text());
}

void TestUnit3::materialIconsAreUncompressed24BitBmps_data()
{
    QTest::addColumn<QString>("path");
    for (const char* path : kIconPaths)
        QTest::newRow(path) << QString::fromUtf8(path);
}

void TestUnit3::materialIconsAreUncompressed24BitBmps()
{
    QFETCH(QString, path);

    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    const QByteArray bmp = file.readAll();
    // 14 bytes of file header and 40 of info header. This check makes the fixed offsets read below
    // valid.
    QVERIFY(bmp.size() >= 54);

    QCOMPARE(bmp.left(2), QByteArray("BM"));
    QCOMPARE(le32(bmp, 2), quint32(bmp.size()));
    QCOMPARE(le32(bmp, 14), 40u);         // BITMAPINFOHEADER
    // Width and height are signed in the format. A negative height would mean rows stored from the
    // top down, so the signed comparison also settles the row order.
    QCOMPARE(qint32(le32(bmp, 18)), 46);  // width
    QCOMPARE(qint32(le32(bmp, 22)), 46);  // height, bottom-up
    QCOMPARE(le16(bmp, 26), quint16(1));  // planes
    QCOMPARE(le16(bmp, 28), quint16(24)); // bits per pixel
    QCOMPARE(le32(bmp, 30), 0u);          // BI_RGB, uncompressed
    const quint32 pixels = le32(bmp, 10);
    // BMP rows are padded to a multiple of 4 bytes: 46 * 3 = 138, plus 3 is 141, divided by 4 is
    // 35, times 4 gives 140.
    const quint32 stride = (46 * 3 + 3) / 4 * 4;
    QVERIFY(pixels >= 54);
    // The picture takes 46 * 140 = 6440 bytes. Checking that they fit keeps the corner reads below
    // inside the file.
    QVERIFY(pixels + 46 * stride <= quint32(bmp.size()));

    // Light grey ground in all four corners (pixels stored as B, G, R).
    const std::array<std::pair<quint32, quint32>, 4> corners{{{0, 0}, {45, 0}, {0, 45}, {45, 45}}};
    // For corner 45,45 the offset is 45 * 140 + 45 * 3 = 6435 from the start of the pixels. Row 0
    // is the bottom one, which makes no difference as all four corners are tested.
    for (const auto& [x, y] : corners) {
        const auto* p =
            reinterpret_cast<const uchar*>(bmp.constData() + pixels + y * stride + x * 3);
        // The darkest channel shows whether the colour is light enough, and the distance to the
        // brightest one whether it is close to grey.
        const int low = std::min({p[0], p[1], p[2]});
        const int high = std::max({p[0], p[1], p[2]});
        QVERIFY2(low >= 0xC0 && high - low <= 0x10,
                 qPrintable(QStringLiteral("corner %1,%2").arg(x).arg(y)));
    }

    // Four distinct pictures.
    for (const char* other : kIconPaths) {
        QFile otherFile(QString::fromUtf8(other));
        QVERIFY(otherFile.open(QIODevice::ReadOnly));
        // Skips the file under test, which would naturally equal itself.
        if (otherFile.fileName() != path)
            QVERIFY2(otherFile.readAll() != bmp, other);
    }
}

// Uses the same list of paths, so an icon added to kIconPaths also needs its dense render.
void TestUnit3::materialIconsAtDoubleDensity_data()
{
    materialIconsAreUncompressed24BitBmps_data();
}

void TestUnit3::materialIconsAtDoubleDensity()
{
    // Each bitmap has a 92 x 92 render of the same picture for screens at
    // twice the density: scaled down, it matches the bitmap closely.
    QFETCH(QString, path);
    const QImage bitmap = QImage(path).convertToFormat(QImage::Format_RGB32);
    const QString densePath = path.chopped(4) + QStringLiteral("@2x.png");
    const QImage dense = QImage(densePath).convertToFormat(QImage::Format_RGB32);
    QVERIFY2(!dense.isNull(), qPrintable(densePath));
    QCOMPARE(dense.size(), QSize(92, 92));
    const QImage reduced = dense.scaled(46, 46, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    qint64 difference = 0;
    for (int y = 0; y < 46; ++y)
        for (int x = 0; x < 46; ++x) {
            const QRgb a = bitmap.pixel(x, y);
            const QRgb b = reduced.pixel(x, y);
            // Adds up the absolute differences of the three channels, so deviations in opposite
            // directions cannot cancel out.
            difference +=
                qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b));
        }
    // Averages over 46 * 46 * 3 = 6348 channel values on a scale of 0 to 255. The limit leaves
    // room for the smoothing of the scaled picture but not for a different one.
    const double mean = double(difference) / (46 * 46 * 3);
    QVERIFY2(mean < 8.0, qPrintable(QString::number(mean)));
}

int main(int argc, char** argv)
{
    // The tests run under the program's own Application class, which is why QTEST_MAIN is not
    // used. It must exist before any widget is created.
    Application app(argc, argv);
    TestUnit3 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_unit3.moc"
