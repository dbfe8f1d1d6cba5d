// Qt's own dialogs speak the user's language, the program's texts stay
// German. Run once under a German and once under an English locale; the
// rows hold the text for both. No print scheduler is needed.

#include "Unit1.h"
#include "application.h"
#include "boxwatcher.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLocale>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace
{

// Reads the system locale, so the locale the run is started under decides which text column the
// rows are checked against.
bool german()
{
    return QLocale::system().language() == QLocale::German;
}

using testsupport::AnswerNextModal;

// Looks up the first button box anywhere below the dialog and asks it for the standard button. A
// missing box or button gives a bracketed text instead of a null pointer, so the comparison fails
// with a readable message.
QString buttonText(QWidget* dialog, QDialogButtonBox::StandardButton which)
{
    auto* box = dialog->findChild<QDialogButtonBox*>();
    if (!box)
        return QStringLiteral("(no button box)");
    QPushButton* button = box->button(which);
    return button ? button->text() : QStringLiteral("(no such button)");
}

} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void saveDialog_data();
    void saveDialog();
    void printDialog_data();
    void printDialog();
    void ownTextsStayGerman();
};

void TestTranslations::saveDialog_data()
{
    // The button travels as an int and is cast back to StandardButton before the lookup.
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("germanText");
    QTest::addColumn<QString>("englishText");
    // The ampersand marking the shortcut letter is part of button->text(), so the expected texts
    // must carry it too.
    QTest::newRow("accept") << int(QDialogButtonBox::Save) << QStringLiteral("S&peichern")
                            << QStringLiteral("&Save");
    QTest::newRow("cancel") << int(QDialogButtonBox::Cancel) << QStringLiteral("Abbrechen")
                            << QStringLiteral("Cancel");
}

void TestTranslations::saveDialog()
{
#ifdef Q_OS_WIN
    QSKIP("Windows' own save dialog, in Windows' language");
#endif
    QFETCH(int, button);
    QFETCH(QString, germanText);
    QFETCH(QString, englishText);

    // The dialog the program's "Datei speichern" opens.
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // An empty string means the dialog has not been answered yet. buttonText() returns a bracketed
    // text even when it finds nothing, so a missing button still ends the wait below.
    QString seen;
    QString title;
    // Set up before the click, so it is in place when the dialog opens. The lambda writes to
    // locals by reference, which therefore have to outlive it.
    AnswerNextModal([&](QWidget* modal) {
        seen = buttonText(modal, QDialogButtonBox::StandardButton(button));
        title = modal->windowTitle();
        // The cast is unchecked: the modal widget has to be a QDialog.
        static_cast<QDialog*>(modal)->reject();
    });
    form.Button2->click();
    QTRY_VERIFY_WITH_TIMEOUT(!seen.isEmpty(), 30000);
    QCOMPARE(seen, german() ? germanText : englishText);
    QCOMPARE(title, german() ? QStringLiteral("Speichern unter") : QStringLiteral("Save As"));
}

void TestTranslations::printDialog_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("germanText");
    QTest::addColumn<QString>("englishText");
    QTest::newRow("accept") << int(QDialogButtonBox::Ok) << QStringLiteral("&Drucken")
                            << QStringLiteral("&Print");
    QTest::newRow("cancel") << int(QDialogButtonBox::Cancel) << QStringLiteral("Abbrechen")
                            << QStringLiteral("Cancel");
}

void TestTranslations::printDialog()
{
#ifdef Q_OS_WIN
    QSKIP("Windows' own print dialog, in Windows' language");
#endif
    QFETCH(int, button);
    QFETCH(QString, germanText);
    QFETCH(QString, englishText);

    // The same dialog class "Datei drucken" uses, on a printer that needs
    // no print scheduler.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    QPrintDialog dialog(&printer);
    // show() returns at once, unlike exec(), so the buttons can be read right here without a
    // callback.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(buttonText(&dialog, QDialogButtonBox::StandardButton(button)),
             german() ? germanText : englishText);
    dialog.reject();
}

// Makes no use of german(): the same literals must hold under both locales.
void TestTranslations::ownTextsStayGerman()
{
    TForm1 form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Quirrel's Velmora Rechner v1.06"));
    QCOMPARE(form.Button2->text(), QStringLiteral("Datei speichern"));
    QCOMPARE(form.Button4->text(), QStringLiteral("Datei drucken"));
    QCOMPARE(form.Button1->text(), QStringLiteral("Berechnen"));
}

int main(int argc, char** argv)
{
    Application app(argc, argv);
    TestTranslations test;
    // qExec() returns the number of failed tests, so the process ends with 0 only when none
    // failed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_translations.moc"
