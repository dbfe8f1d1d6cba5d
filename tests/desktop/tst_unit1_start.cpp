// The application object the program starts with: its title rule, the one
// error box every failed command ends in, the decimal separator from the
// system locale, the fonts the layout was measured with, and what the start
// leaves for later.

#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "application.h"
#include "boxwatcher.h"
#include "look.h"
#include "numbertext.h"
#include "reporterrors.h"
#include "resultsheet.h"

#include <QAbstractButton>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLocale>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>

#include <stdexcept>

#ifdef Q_OS_WIN
#include <QWidget>
#include <windows.h>
#endif

using testsupport::AnswerBoxes;
using testsupport::BoxSeen;

namespace
{

// An object whose event handler fails, as a command that forgot runCommand.
class Failing : public QObject
{
public:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User)
            throw std::runtime_error("Escaped from a handler");
        return QObject::event(event);
    }
};

} // namespace

class TestStart : public QObject
{
    Q_OBJECT

private slots:
    void librariesLoadedOnlyWhenNeeded_data();
    void librariesLoadedOnlyWhenNeeded();
    void titleRule_data();
    void titleRule();
    void titleOfThisProgram();
    void commandErrorShowsBox_data();
    void commandErrorShowsBox();
    void errorEscapingAHandlerShowsBox();
    void decimalSeparatorAtStart();
    void decimalSeparatorOnLocaleChange();
#ifdef Q_OS_WIN
    void decimalSeparatorOnRegionalSettingsChange();
#endif
    void fontsResolve_data();
    void fontsResolve();
    void layoutFontScalesAndReachesEveryWindow();
};

void TestStart::titleRule_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("title");
    QTest::newRow("upper case with extension") << "CALC.EXE"
                                               << "Calc";
    QTest::newRow("the program") << "Velmora"
                                 << "Velmora";
    QTest::newRow("first letter kept in lower case") << "velmora.exe"
                                                     << "velmora";
    QTest::newRow("up to the first dot") << "VELMORA.V1.EXE"
                                         << "Velmora";
    QTest::newRow("umlauts lowered") << "ÄRGER.EXE"
                                     << "Ärger";
    QTest::newRow("digits and underscore kept") << "TST_UNIT1"
                                                << "Tst_unit1";
    QTest::newRow("nothing before the dot") << ".hidden"
                                            << "";
}

void TestStart::titleRule()
{
    QFETCH(QString, fileName);
    QFETCH(QString, title);
    QCOMPARE(Application::titleFromFileName(fileName), title);
}

void TestStart::titleOfThisProgram()
{
#ifdef Q_OS_WIN
    QCOMPARE(QFileInfo(QCoreApplication::applicationFilePath()).fileName(),
             QStringLiteral("tst_unit1_start.exe"));
#else
    QCOMPARE(QFileInfo(QCoreApplication::applicationFilePath()).fileName(),
             QStringLiteral("tst_unit1_start"));
#endif
    QCOMPARE(Application::title(), QStringLiteral("tst_unit1_start")); // first letter kept
}

void TestStart::commandErrorShowsBox_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("logged"); // empty: nothing
    const QString internal = Application::kInternalErrorText + QLatin1Char('.');
    QTest::newRow("conversion error")
        << 0 << "'x' is not a valid floating point value." << QString();
    QTest::newRow("file error ending in a quote")
        << 1 << "Cannot create file \"/nowhere/a.txt\"" // '"' sorts before '.'
        << QString();
    // Programming errors are not the input's fault: the box says so, the
    // details go to the log.
    QTest::newRow("standard library error") << 2 << internal << "Internal error: vector::at";
    QTest::newRow("unknown sheet field") << 3 << internal << "Internal error: .*NoSuchField.*";
    QTest::newRow("not a standard exception")
        << 4 << internal << "Internal error: unknown exception";
}

void TestStart::commandErrorShowsBox()
{
    QFETCH(int, kind);
    QFETCH(QString, shown);
    QFETCH(QString, logged);
    if (!logged.isEmpty())
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QLatin1Char('^') + logged + '$'));

    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    bool after = false;
    const BoxSeen seen = AnswerBoxes([&] {
        Application::runCommand([&] {
            switch (kind) {
            case 0:
                throw velmora::EConvertError("'x' is not a valid floating point value");
            case 1:
                throw velmora::EFCreateError("Cannot create file \"/nowhere/a.txt\"");
            case 2:
                throw std::out_of_range("vector::at");
            case 3:
                velmora::ResultSheet().text("NoSuchField");
                break;
            default:
                throw 42;
            }
            after = true;
        });
    });
    QVERIFY(!after);
    QCOMPARE(seen.count, 1);
    QCOMPARE(seen.text, shown);
    QCOMPARE(seen.title, Application::title());
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
    QTRY_COMPARE(QApplication::activeWindow(), &window);
}

void TestStart::errorEscapingAHandlerShowsBox()
{
    Failing failing;
    QEvent event(QEvent::User);
    bool handled = true;
    QTest::ignoreMessage(QtCriticalMsg, "Internal error: Escaped from a handler");
    const BoxSeen seen =
        AnswerBoxes([&] { handled = QCoreApplication::sendEvent(&failing, &event); });
    QVERIFY(!handled);
    QCOMPARE(seen.count, 1);
    QCOMPARE(seen.text, Application::kInternalErrorText + QLatin1Char('.'));
    QCOMPARE(seen.title, Application::title());
}

void TestStart::decimalSeparatorAtStart()
{
    // Registered with CTest once under C.UTF-8 and once under de_DE.UTF-8.
    const QLocale system = QLocale::system();
    QCOMPARE(QString::fromStdString(velmora::DecimalSeparator()), system.decimalPoint().left(1));
#ifndef Q_OS_WIN
    // On Windows the user's own decimal symbol wins over the language's.
    if (system.language() == QLocale::German)
        QCOMPARE(velmora::DecimalSeparator(), ",");
    if (system.language() == QLocale::C)
        QCOMPARE(velmora::DecimalSeparator(), ".");
#endif
}

void TestStart::decimalSeparatorOnLocaleChange()
{
    velmora::SetDecimalSeparator(U'#');
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(qApp, &change);
    QCOMPARE(QString::fromStdString(velmora::DecimalSeparator()),
             QLocale::system().decimalPoint().left(1));
}

#ifdef Q_OS_WIN
namespace
{

// True under wine with the prefix of this build's own test runs: the one
// place where the test may change the user's regional settings.
bool InPrivateWinePrefix()
{
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    if (!ntdll || !::GetProcAddress(ntdll, "wine_get_version"))
        return false;
    const QString prefix = qEnvironmentVariable("WINEPREFIX");
    const QString build = QStringLiteral(VELMORA_BINARY_DIR);
    return !prefix.isEmpty() && prefix.startsWith(build + QLatin1Char('/'));
}

} // namespace

// A user changes the decimal symbol in the regional settings while the
// program runs; Windows tells every top-level window. The user's setting is
// changed for this, so only in a prefix of the build's own, and put back
// whatever the test's outcome.
void TestStart::decimalSeparatorOnRegionalSettingsChange()
{
    if (!InPrivateWinePrefix())
        QSKIP("changes the user's regional settings: only in the build's own wine prefix");
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    wchar_t saved[8] = {};
    QVERIFY(::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, saved, 8) > 1);
    const auto announce = [] {
        ::SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0,
                              reinterpret_cast<LPARAM>(L"intl"), SMTO_ABORTIFHUNG, 10000, nullptr);
    };
    const auto restore = qScopeGuard([&] {
        ::SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved);
        announce();
    });

    QVERIFY(::SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, L"#"));
    announce();
    QCOMPARE(velmora::DecimalSeparator(), "#");

    ::SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved);
    announce();
    QCOMPARE(QString::fromStdString(velmora::DecimalSeparator()), QString::fromWCharArray(saved));
}
#endif

void TestStart::fontsResolve_data()
{
    // The layout's sizes were checked with these substitutes
    // (fonts-liberation2, fonts-comic-neue).
    QTest::addColumn<QString>("requested");
    QTest::addColumn<QString>("resolved");
#ifdef Q_OS_WIN
    // Windows has the fonts themselves (wine has neither: there only the
    // texts' fit is checked, by the window tests).
    QSKIP("Windows' own fonts");
#endif
    QTest::newRow("default") << "MS Sans Serif"
                             << "Liberation Sans";
    QTest::newRow("headings") << "Comic Sans MS"
                              << "Comic Neue";
    QTest::newRow("fixed pitch") << "Courier New"
                                 << "Liberation Mono";
}

void TestStart::fontsResolve()
{
    QFETCH(QString, requested);
    QFETCH(QString, resolved);
    QCOMPARE(QFontInfo(QFont(requested, 8)).family(), resolved);
    QCOMPARE(LayoutFont(requested, 8).family(), resolved);
    if (requested == QLatin1String("MS Sans Serif")) {
        QCOMPARE(QApplication::font().family(), resolved);
        QCOMPARE(QApplication::font().pointSize(), 8);
        QCOMPARE(QFontInfo(QApplication::font()).pixelSize(), 11);
    }
}

// Crisp at every scale factor, Windows' bitmap MS Sans Serif included: the
// layout font is a scalable face (Microsoft Sans Serif on Windows), set once
// on the application, and every window has it.
void TestStart::layoutFontScalesAndReachesEveryWindow()
{
    const QFont font = QApplication::font();
    QVERIFY2(QFontDatabase::isSmoothlyScalable(font.family()), qPrintable(font.family()));
    if (QFontDatabase::hasFamily(QStringLiteral("Microsoft Sans Serif")))
        QCOMPARE(font.family(), QStringLiteral("Microsoft Sans Serif"));
    QCOMPARE(font.pointSize(), 8);
    TForm1 form1;
    TForm2 form2;
    TForm3 form3(form1.sheet());
    for (QWidget* window : {static_cast<QWidget*>(&form1), static_cast<QWidget*>(&form2),
                            static_cast<QWidget*>(&form3)})
        QCOMPARE(window->font(), font);
}

void TestStart::librariesLoadedOnlyWhenNeeded_data()
{
    QTest::addColumn<QByteArray>("path");
    // libcups (and the libraries it brings along) comes when printing first
    // asks for the print service.
    QTest::newRow("print service") << QByteArray("/libcups.so");
    // The artwork is PNG and BMP, which Qt reads itself; the plugins would
    // bring libjpeg along.
    QTest::newRow("image-format plugins") << QByteArray("/imageformats/");
}

void TestStart::librariesLoadedOnlyWhenNeeded()
{
    // First of the tests: no other test has loaded anything yet.
#ifdef Q_OS_LINUX
    QFETCH(QByteArray, path);
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QFile maps(QStringLiteral("/proc/self/maps"));
    QVERIFY(maps.open(QIODevice::ReadOnly | QIODevice::Text));
    const QByteArray mapped = maps.readAll();
    QVERIFY(mapped.contains("/libQt6Widgets.so"));
    QVERIFY2(!mapped.contains(path), path + " is loaded at start");
#else
    QSKIP("reads the mapped libraries from /proc/self/maps");
#endif
}

int main(int argc, char** argv)
{
    Application app(argc, argv);
    TestStart test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_unit1_start.moc"
