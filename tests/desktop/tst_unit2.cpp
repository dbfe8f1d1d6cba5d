// The production chains window: the exact list, the user's edits for the
// rest of the run, showing beside the main window and with it ending.

#include "Unit2.h"
#include "application.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace
{

const QString kList = QStringLiteral(
    "Holzfäller 3t\n"
    "Fischerhütte 1t\n"
    "Jagdhütte 1t\n"
    "Produktionskette Stoffe 2t (2 Schaffarmen + 1 Webstube)\n"
    "Produktionskette Ziegel 6t (1 Lehmgrube + 2 Ziegeleien)\n"
    "Produktionskette Alk(Rum) 2t (2 Zuckerrohrplantagen + 1 Rumbrennerei)\n"
    "Produktionskette Alk(Bier) 2t (2 Hopfenplantage + 1 Brauerei)\n"
    "Produktionskette Fleisch 3t (2 Rinderfarmen + 1 Fleischerei)\n"
    "Produktionskette Tabakwaren 3t (2 Tabakplantagen + 1 Tabakverarbeitung)\n"
    "Produktionskette Werkzeuge 3t (1 Holzfäll.+ 1 Erzmine + 1 Erzschmelze + 2 Werkzeugschmieden)\n"
    "Produktionskette Lampenöl 6t (1 Walfänger + 3 Transiedereien)\n"
    "Produktionskette Brot 6t (4 Getreidefarmen + 2 Mühlen + 1 Bäckerei)\n"
    "Produktionskette Marmor 6t (1 Marmorsteinbruch + 2 Marmorsteinmetz)\n"
    "Produktionskette Pralinen 2t (2 Imkereien + 2 Kakaoplantagen + 1 Konfiserie)\n"
    "Produktionskette Parfüm 6t (1 Walfänger + 3 Ambra + 6 Gewächshäuser + 3 Parfümerien)\n"
    "Produktionskette Schmuck 4t (1 Edelsteinmine + 1 Goldmine + 2 Goldschmiede)\n"
    "Produktionskette Waffen 3t (1 Holzfäll.+ 1 Erzmine + 1 Erzschmelze + 2 Waffenschmieden)\n"
    "Produktionskette Kanonen 3t (1 Holzfäll.+ 1 Erzmine + 1 Erzschmelze + 2 Kanonengießereien)\n"
    "\n");

QPlainTextEdit* memoOf(TForm2& form)
{
    // Found by object name, so renaming the field in the form stops the whole run here. QVERIFY is
    // no option, because it returns without a value and this function must return a pointer.
    auto* memo = form.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    if (!memo)
        qFatal("no Memo1");
    return memo;
}

// Stand-in for the main window: a button that counts its clicks.
struct MainWindow {
    MainWindow()
    {
        // The layout makes the button a child of the window, which then deletes it. The button
        // pointer must therefore not be deleted separately.
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, &window, [this] { ++clicks; });
        window.resize(300, 100);
    }
    void click() const
    {
        // The click goes to the native window at the button's position, not straight to the
        // button, so a modal window would block it as it blocks a user's. The handle exists only
        // once the window has been shown.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                          button->mapTo(&window, button->rect().center()));
    }

    QWidget window;
    QPushButton* button = new QPushButton(QStringLiteral("Produktionsketten"));
    int clicks = 0;
};

} // namespace

class TestUnit2 : public QObject
{
    Q_OBJECT
private slots:
    void firstOpeningShowsTheList();
    void longLinesWrapAtBlanks();
    void userEditLastsForTheRun();
    void showsBesideTheMainWindow();
    void smallerWindowScrolls();
    void closingTheMainWindowEndsTheProgram();
};

void TestUnit2::firstOpeningShowsTheList()
{
    TForm2 form;
    QVERIFY(!form.isVisible());
    form.showWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QCOMPARE(form.windowTitle(), QStringLiteral("Produktionsketten"));
    QPlainTextEdit* memo = memoOf(form);
    QCOMPARE(memo->toPlainText(), kList);
    // The final line break opens a block of its own, so 19 breaks count as 20.
    QCOMPARE(memo->document()->blockCount(), 20);
    QVERIFY(!memo->isReadOnly());
    // More lines than fit, yet the field shows no scroll bars of its own.
    QVERIFY(!memo->verticalScrollBar()->isVisible());
    QVERIFY(!memo->horizontalScrollBar()->isVisible());
}

void TestUnit2::longLinesWrapAtBlanks()
{
    TForm2 form;
    form.showWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QPlainTextEdit* memo = memoOf(form);

    // The tools chain is wider than the field in any usable 8 pt font.
    const QTextBlock block = memo->document()->findBlockByNumber(9);
    QVERIFY(block.text().startsWith(QLatin1String("Produktionskette Werkzeuge")));
    QTextLayout* layout = block.layout();
    // Without a second line the loop below would check nothing and the test would pass unnoticed.
    QVERIFY(layout->lineCount() >= 2);
    for (int i = 1; i < layout->lineCount(); ++i) {
        const int start = layout->lineAt(i).textStart();
        QCOMPARE(block.text().at(start - 1), QLatin1Char(' '));
    }
}

void TestUnit2::userEditLastsForTheRun()
{
    TForm2 form;
    form.showWindow();
    QPlainTextEdit* memo = memoOf(form);

    // The user deletes the first line.
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_Home, Qt::ControlModifier);
    // Selects up to the start of the second line, line break included, so Delete leaves no empty
    // line behind.
    QTest::keyClick(memo, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(memo, Qt::Key_Delete);
    // The first break is at index 13, after "Holzfäller 3t", so the expected text starts at 14
    // with "Fischerhütte 1t".
    const QString edited = kList.mid(kList.indexOf(QLatin1Char('\n')) + 1);
    QCOMPARE(memo->toPlainText(), edited);

    form.close();
    QVERIFY(!form.isVisible());
    form.showWindow();
    QVERIFY(form.isVisible());
    // The same pointer shows that reopening kept the field and did not build a new one.
    QCOMPARE(memoOf(form), memo);
    QCOMPARE(memo->toPlainText(), edited);

    // The next run starts with the whole list.
    TForm2 nextRun;
    QCOMPARE(memoOf(nextRun)->toPlainText(), kList);
}

void TestUnit2::showsBesideTheMainWindow()
{
    MainWindow main;
    main.window.show();
    main.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main.window));

    TForm2 form;
    form.showWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(QApplication::activeModalWidget(), nullptr);

    // The main window stays usable; a second press brings the same window back to the front.
    main.click();
    QCOMPARE(main.clicks, 1);
    // The main window has to be in front first, otherwise the wait after the second showWindow
    // would succeed without any change.
    main.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main.window));
    form.showWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));

    int shown = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
        shown += qobject_cast<TForm2*>(window) && window->isVisible() ? 1 : 0;
    QCOMPARE(shown, 1);
}

void TestUnit2::smallerWindowScrolls()
{
    TForm2 form;
    form.showWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QPlainTextEdit* memo = memoOf(form);
    auto* area = form.findChild<QScrollArea*>();
    QVERIFY(area);
    // Taken before shrinking: an unchanged rectangle afterwards means the field is scrolled, not
    // squeezed.
    const QRect field = memo->geometry();
    QVERIFY(!area->horizontalScrollBar()->isVisible());
    QVERIFY(!area->verticalScrollBar()->isVisible());

    form.resize(200, 100);
    QTRY_VERIFY(area->horizontalScrollBar()->isVisible());
    QVERIFY(area->verticalScrollBar()->isVisible());
    QCOMPARE(memo->geometry(), field);
}

void TestUnit2::closingTheMainWindowEndsTheProgram()
{
    MainWindow main;
    main.window.show();
    TForm2 form;
    form.showWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QTimer watchdog;
    watchdog.setSingleShot(true);
    // Exit code 1 turns a program that fails to end into a failed comparison after 30 seconds
    // instead of a hang.
    connect(&watchdog, &QTimer::timeout, &form, [] { QCoreApplication::exit(1); });
    watchdog.start(30000);
    // Queued so that the close happens inside exec; the second window is still open at that moment
    // and the test does not close it.
    QTimer::singleShot(0, &main.window, [&main] { main.window.close(); });

    QCOMPARE(QApplication::exec(), 0);
}

int main(int argc, char** argv)
{
    // Must come before the tests, since widgets need an existing application object.
    Application app(argc, argv);
    TestUnit2 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_unit2.moc"
