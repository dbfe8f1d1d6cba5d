// "Datei speichern" and "Datei drucken" as the player reaches them: the
// buttons of the main window, their dialogs and the error box. The report's
// own rules (bytes, pagination, the real print queue) are tested in
// tst_reportsave and tst_reportprint; here only the wiring. Runs without a
// print scheduler, or with one that never answers.

#include "Unit1.h"
#include "application.h"
#include "boxwatcher.h"
#include "calculation.h"
#include "reportcommands.h"
#include "reporttext.h"
#include "savedialoganswers.h"

#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <functional>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

using testsupport::AnswerNextModal;

namespace
{

// Notes the class of the modal window that opened (and a box's text) and
// closes it.
std::function<void(QWidget*)> noteAndClose(QStringList& seen, QString& boxText)
{
    return [&seen, &boxText](QWidget* modal) {
        seen << QString::fromLatin1(modal->metaObject()->className());
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxText = box->text();
            box->button(QMessageBox::Ok)->click();
        } else {
            modal->close();
        }
    };
}

} // namespace

class TestMainWindowReport : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        velmora::SetDecimalSeparator(U',');
        form = std::make_unique<TForm1>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    void cleanup() { form.reset(); }

    void saveWritesTheCurrentResults()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("bericht.txt"));

        const char* houses[] = {"12", "7", "5", "3", "1"};
        for (int k = 0; k < 5; ++k) {
            auto* entry = form->findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(k + 1));
            QVERIFY(entry);
            entry->setText(QString::fromLatin1(houses[k]));
        }
        form->Button1->click();

        testsupport::SaveDialogAnswers answers(
            {[&](testsupport::SaveDialogControl& dialog) { dialog.saveAs(path); }});
        form->Button2->click();

        QCOMPARE(answers.seen(), QStringList{testsupport::kSaveDialogSeen});
        QCOMPARE(answers.problems(), QStringList());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const std::string expected =
            velmora::EncodeWindows1252Lines(velmora::ComposeReport(form->sheet()));
        QCOMPARE(bytes, QByteArray::fromStdString(expected));
        QVERIFY(bytes.contains("\r\nPioniere:     96\r\n"));
        QVERIFY(bytes.contains("\r\nNahrung:      3,336\r\n"));
    }

    void printWithoutPrinterShowsTheBoxAndNoDialog()
    {
        QStringList seen;
        QString boxText;
        AnswerNextModal(noteAndClose(seen, boxText));
        form->Button4->click();

        QCOMPARE(seen, QStringList{QStringLiteral("QMessageBox")});
        QCOMPARE(boxText, QStringLiteral("There is no default printer currently selected."));
        QVERIFY(!form->reportCommands().reportPending());
        QCOMPARE(form->reportCommands().memo1().size(), size_t{51});
        QVERIFY(form->isEnabled());
    }

#ifdef Q_OS_UNIX // a scheduler that never answers; Windows has no such socket
    // A print service that takes the connection and the question and never
    // answers, as a stopped scheduler does: the box comes instead of a frozen
    // window.
    void printWithAHungServiceShowsTheBox()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("cups.sock")));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        QVERIFY(static_cast<std::size_t>(path.size()) < sizeof address.sun_path);
        std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()) + 1);
        const int service = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(service >= 0);
        QVERIFY(::bind(service, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
        QVERIFY(::listen(service, 16) == 0);
        const QByteArray savedServer = qgetenv("CUPS_SERVER");
        qputenv("CUPS_SERVER", path);

        QStringList seen;
        QString boxText;
        AnswerNextModal(noteAndClose(seen, boxText));
        form->Button4->click();
        QTRY_VERIFY_WITH_TIMEOUT(!seen.isEmpty(), 60000);
        qputenv("CUPS_SERVER", savedServer);
        ::close(service);

        QCOMPARE(seen, QStringList{QStringLiteral("QMessageBox")});
        QCOMPARE(boxText,
                 Application::boxText(QStringLiteral("System Error.  Code: %1.\r\n%2")
                                          .arg(ETIMEDOUT)
                                          .arg(QString::fromLocal8Bit(std::strerror(ETIMEDOUT)))));
        QVERIFY(form->isEnabled());
    }
#endif

private:
    std::unique_ptr<TForm1> form;
};

int main(int argc, char** argv)
{
    Application app(argc, argv);
    TestMainWindowReport test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_unit1_report.moc"
