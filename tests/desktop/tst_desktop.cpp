// What the windows take from the desktop: where they open on a screen that
// is too small for them, and which colours they keep under a desktop
// theme. The screen is a 1280 x 720 offscreen screen (see CMakeLists.txt);
// the dark theme case runs under an X server with the GTK 3 theme.

#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "application.h"
#include "look.h"
#include "placement.h"

#include <QFileDialog>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QtTest>

#include <memory>

namespace
{

// A one-glyph BDF face, "Velmora Bitmap Face", 11 pixels high; returns the
// family the database registered it under.
QString addBitmapFace()
{
    QByteArray bdf =
        "STARTFONT 2.1\n"
        "FONT -velmora-Velmora Bitmap Face-medium-r-normal--11-80-96-96-p-60-iso8859-1\n"
        "SIZE 8 96 96\n"
        "FONTBOUNDINGBOX 6 11 0 -2\n"
        "STARTPROPERTIES 3\n"
        "FAMILY_NAME \"Velmora Bitmap Face\"\n"
        "FONT_ASCENT 9\n"
        "FONT_DESCENT 2\n"
        "ENDPROPERTIES\n"
        "CHARS 1\n"
        "STARTCHAR A\n"
        "ENCODING 65\n"
        "SWIDTH 545 0\n"
        "DWIDTH 6 0\n"
        "BBX 6 11 0 -2\n"
        "BITMAP\n";
    for (int row = 0; row < 11; ++row)
        bdf += "FC\n";
    bdf += "ENDCHAR\nENDFONT\n";
    const int id = QFontDatabase::addApplicationFontFromData(bdf);
    return QFontDatabase::applicationFontFamilies(id).value(0);
}

} // namespace

class TestDesktop : public QObject
{
    Q_OBJECT

private slots:
    void fitOnScreen_data();
    void fitOnScreen();
    void windowsOpenOnTheScreen();
    void lightPaletteIsFusionsOwn();
    void lightPaletteUnderDarkTheme();
    void layoutFont_data();
    void layoutFont();
};

void TestDesktop::fitOnScreen_data()
{
    QTest::addColumn<QPoint>("wanted");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("expected");

    const QRect fullHd(0, 0, 1920, 1080);
    QTest::newRow("fits: stays") << QPoint(160, 110) << QSize(1041, 650) << fullHd
                                 << QPoint(160, 110);
    QTest::newRow("fits exactly: stays")
        << QPoint(160, 110) << QSize(1760, 970) << fullHd << QPoint(160, 110);
    QTest::newRow("scale 1.5 on 1920 x 1080: up by 17")
        << QPoint(160, 110) << QSize(1041, 627) << QRect(0, 0, 1280, 720) << QPoint(160, 93);
    QTest::newRow("too wide: left just enough")
        << QPoint(192, 114) << QSize(483, 276) << QRect(0, 0, 600, 800) << QPoint(117, 114);
    QTest::newRow("too wide and too high")
        << QPoint(160, 110) << QSize(1041, 650) << QRect(0, 0, 1100, 700) << QPoint(59, 50);
    QTest::newRow("larger than the area: its top-left corner")
        << QPoint(160, 110) << QSize(1041, 650) << QRect(0, 0, 800, 600) << QPoint(0, 0);
    QTest::newRow("panel above the area")
        << QPoint(160, 110) << QSize(1041, 650) << QRect(0, 32, 1280, 688) << QPoint(160, 70);
    QTest::newRow("second screen on the right")
        << QPoint(2080, 110) << QSize(1041, 650) << QRect(1920, 0, 1280, 720) << QPoint(2080, 70);
}

void TestDesktop::fitOnScreen()
{
    QFETCH(QPoint, wanted);
    QFETCH(QSize, frame);
    QFETCH(QRect, available);
    QFETCH(QPoint, expected);
    QCOMPARE(FitOnScreen(wanted, frame, available), expected);
}

void TestDesktop::windowsOpenOnTheScreen()
{
    // On 1280 x 720 the main window (621 high at 110) would end 11 px below
    // the screen; the two smaller windows fit where they are meant to open.
    QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 1280, 720));
    TForm1 form1;
    TForm2 form2;
    TForm3 form3(form1.sheet());
    for (QWidget* window : {static_cast<QWidget*>(&form1), static_cast<QWidget*>(&form2),
                            static_cast<QWidget*>(&form3)}) {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }
    QCOMPARE(form1.pos(), QPoint(160, 720 - form1.frameGeometry().height()));
    QCOMPARE(form1.frameGeometry().bottom(), 719);
    QCOMPARE(form2.pos(), QPoint(192, 114));
    QCOMPARE(form3.pos(), QPoint(192, 114));
}

void TestDesktop::lightPaletteIsFusionsOwn()
{
    // Without a desktop theme Fusion's palette is the light one the program
    // keeps; on a light desktop nothing changes.
    if (!QGuiApplication::platformName().startsWith(QLatin1String("offscreen")))
        QSKIP("compares with the theme-free offscreen platform");
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    const QPalette expected = fusion->standardPalette();
    const QPalette light = LightPalette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (int role = 0; role < QPalette::NColorRoles; ++role)
            QVERIFY2(light.color(group, QPalette::ColorRole(role)).rgba() ==
                         expected.color(group, QPalette::ColorRole(role)).rgba(),
                     qPrintable(QStringLiteral("group %1 role %2").arg(group).arg(role)));
}

void TestDesktop::lightPaletteUnderDarkTheme()
{
    // Run under a dark desktop scheme: the desktop's palette is dark, the
    // windows and their dialogs stay light.
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    const QColor desktopWindow = fusion->standardPalette().color(QPalette::Window);
    if (qEnvironmentVariable("GTK_THEME") != QLatin1String("Adwaita:dark"))
        QSKIP("needs a dark desktop theme (tst_desktop_dark)");
    QVERIFY2(desktopWindow.lightness() < 100,
             qPrintable(QStringLiteral("the dark theme did not load: ") + desktopWindow.name()));

    const QPalette light = LightPalette();
    TForm1 form1;
    TForm2 form2;
    TForm3 form3(form1.sheet());
    QFileDialog saveDialog(&form1);
    saveDialog.setOption(QFileDialog::DontUseNativeDialog);
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Velmora"), QStringLiteral("x"),
                    QMessageBox::Ok, &form1);
    for (QWidget* widget : {static_cast<QWidget*>(&form1), static_cast<QWidget*>(&form2),
                            static_cast<QWidget*>(&form3), static_cast<QWidget*>(&saveDialog),
                            static_cast<QWidget*>(&box)}) {
        for (auto role : {QPalette::Window, QPalette::WindowText, QPalette::Button,
                          QPalette::ButtonText, QPalette::Base, QPalette::Text})
            QCOMPARE(widget->palette().color(role), light.color(role));
    }
    // And drawn so: the tax page's ground is light.
    form1.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form1));
    const QImage shot = form1.grab().toImage();
    QVERIFY(QColor(shot.pixel(900, 600)).lightness() > 200);
}

void TestDesktop::layoutFont_data()
{
    QTest::addColumn<QString>("requested");
    QTest::addColumn<QString>("expected");
    const QString installed = QFontDatabase::families().value(0);
    QVERIFY(!installed.isEmpty());
    const QString missing = QStringLiteral("Velmora Missing Face");
    QFont::insertSubstitutions(QStringLiteral("Velmora Missing Face A"), {missing, installed});
    QFont::insertSubstitution(QStringLiteral("Velmora Missing Face B"), missing);

    QTest::newRow("installed: itself") << installed << installed;
    QTest::newRow("missing: first installed substitute")
        << QStringLiteral("Velmora Missing Face A") << installed;
    QTest::newRow("missing, no substitute installed: itself, left to Qt")
        << QStringLiteral("Velmora Missing Face B") << QStringLiteral("Velmora Missing Face B");

    // Installed only as a bitmap face, as MS Sans Serif is on Windows: its
    // pixels exist for a few sizes, so at 125 % and 150 % the scalable
    // substitute is taken.
    const QString bitmap = addBitmapFace();
    QVERIFY(!bitmap.isEmpty());
    QVERIFY(!QFontDatabase::isSmoothlyScalable(bitmap));
    QFont::insertSubstitution(bitmap, installed);
    QTest::newRow("bitmap only: its scalable substitute") << bitmap << installed;
}

void TestDesktop::layoutFont()
{
    QFETCH(QString, requested);
    QFETCH(QString, expected);
    const QFont font = LayoutFont(requested, 11);
    QCOMPARE(font.family(), expected);
    QCOMPARE(font.pointSize(), 11);
}

int main(int argc, char** argv)
{
    Application app(argc, argv);
    TestDesktop test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_desktop.moc"
