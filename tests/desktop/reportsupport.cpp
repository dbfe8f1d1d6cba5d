/*
 * Drives Qt's modal dialogs from a timer and reads printed PDFs back through command-line tools. A
 * ModalAnswers object must exist before the code under test opens a dialog: its timer fires inside
 * the dialog's own event loop, and poll hands the dialog to the next step, often TypeNameAndSave,
 * PressSave or Reject. For printing, a test takes PdfFiles before the job and passes that set to
 * WaitForNewPdf, whose path then goes to the PDF readers. Apart from ReadFontBox, which scans the
 * file's bytes itself, those readers get their data through Run.
 */
#include "reportsupport.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace testsupport
{

namespace
{

// The one QApplication of a test program, made before the first test runs.
class QtApplication : public testing::Environment
{
public:
    void SetUp() override
    {
        // QApplication keeps references to argc and argv for its whole life, so they are static
        // and not locals of SetUp.
        static int argc = 1;
        static char name[] = "tst_report";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
    }
    void TearDown() override
    {
        delete app_;
        app_ = nullptr;
    }

private:
    QApplication* app_ = nullptr;
};

// The variable exists for its initializer, which registers the environment before main runs.
// GoogleTest takes ownership of the object and deletes it.
[[maybe_unused]] testing::Environment* const kQtApplication =
    testing::AddGlobalTestEnvironment(new QtApplication);

// Returns standard output only. A program that cannot start, crashes or runs longer than 60 s
// gives an empty string; a non-zero exit code is not looked at, and its output is still returned.
QString Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

ModalAnswers::ModalAnswers(std::vector<Step> steps) : steps_(std::move(steps)), timer_(new QTimer)
{
    // The timer is also the context object, so deleting it in the destructor ends the connection
    // and no later tick calls poll on a destroyed object.
    QObject::connect(timer_, &QTimer::timeout, timer_, [this] { poll(); });
    timer_->start(20);
}

ModalAnswers::~ModalAnswers()
{
    delete timer_;
}

void ModalAnswers::poll()
{
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog || !dialog->isVisible()) {
        current_ = nullptr;
        return;
    }
    // A step that waits runs the event loop, so the timer ticks again while the step is still
    // working. This check keeps the same dialog from using up a second step.
    if (dialog == current_)
        return;
    current_ = dialog;
    seen_ << QString::fromLatin1(dialog->metaObject()->className());
    if (next_ < steps_.size()) {
        // next_ moves on before the step runs, so a further dialog opened during the step gets the
        // following one.
        steps_[next_++](dialog);
        // A step that failed half way must not leave the test waiting.
        if (dialog->isVisible()) {
            ADD_FAILURE() << "a dialog step left " << dialog->metaObject()->className() << " open";
            Reject(dialog);
        }
    } else {
        Reject(dialog);
    }
    // A dialog that is shown again later is a new showing.
    current_ = nullptr;
}

// A failed ASSERT returns from this function only and leaves the dialog open; poll then reports
// that and rejects it.
void TypeNameAndSave(QWidget* dialog, const QString& folder, const QString& name)
{
    auto* files = qobject_cast<QFileDialog*>(dialog);
    auto* nameEdit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_TRUE(files && nameEdit && buttons) << "not Qt's save dialog";
    QAbstractButton* save = buttons->button(QDialogButtonBox::Save);
    ASSERT_TRUE(save);
    // As a user does: go to the folder, type the name, wait for the dialog
    // to have looked at it (it checks names against the folder's listing,
    // which Qt reads in the background), press Save.
    files->setDirectory(folder);
    // Typing matches the name against the folder's files; without the focus
    // in the name field the dialog keeps the matches of earlier keystrokes
    // (the folder itself) and disables Save.
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    nameEdit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return nameEdit->hasFocus(); }, 30000));
    nameEdit->clear();
    QTest::keyClicks(nameEdit, name);
    ASSERT_TRUE(QTest::qWaitFor([&] { return save->isEnabled(); }, 30000))
        << "Save stays disabled for " << name.toStdString() << ", dialog picks "
        << files->selectedFiles().join(QLatin1Char(' ')).toStdString();
    // The field must hold exactly the typed name, otherwise the file would be saved under another
    // one.
    ASSERT_EQ(nameEdit->text(), name);
    save->click();
}

void PressSave(QWidget* dialog)
{
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_TRUE(buttons) << "not Qt's save dialog";
    QAbstractButton* save = buttons->button(QDialogButtonBox::Save);
    // The null check comes first, so the waiting lambda never dereferences a missing button.
    ASSERT_TRUE(save && QTest::qWaitFor([&] { return save->isEnabled(); }, 30000));
    save->click();
}

void Reject(QWidget* dialog)
{
    if (auto* d = qobject_cast<QDialog*>(dialog))
        d->reject();
    else
        dialog->close();
}

// Both variables must be set and non-empty; one alone counts as no queue.
std::optional<PrintQueue> TestPrintQueue()
{
    const QString name = qEnvironmentVariable("VELMORA_PRINT_QUEUE");
    const QString folder = qEnvironmentVariable("VELMORA_PRINT_OUT");
    if (name.isEmpty() || folder.isEmpty())
        return std::nullopt;
    return PrintQueue{name, folder};
}

// Entries are paths built from folder, so two sets compare only when folder was spelled the same
// way.
QSet<QString> PdfFiles(const QString& folder)
{
    QSet<QString> files;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files))
        files.insert(QDir(folder).filePath(name));
    return files;
}

QString WaitForNewPdf(const QString& folder, const QSet<QString>& before, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        // The queue is asked before the folder is listed, so a PDF written between the two calls
        // is still seen in this pass.
        const bool queueEmpty =
            Run(QStringLiteral("lpstat"), {QStringLiteral("-o")}).trimmed().isEmpty();
        QStringList fresh;
        for (const QString& file : PdfFiles(folder)) {
            if (!before.contains(file))
                fresh << file;
        }
        if (queueEmpty && !fresh.isEmpty()) {
            // Newest first, so with several new files the last modified one is returned.
            std::sort(fresh.begin(), fresh.end(), [](const QString& a, const QString& b) {
                return QFileInfo(a).lastModified() > QFileInfo(b).lastModified();
            });
            return fresh.constFirst();
        }
        QThread::msleep(100);
    }
    return {};
}

PdfText ReadPdfText(const QString& pdfPath)
{
    PdfText result;
    QXmlStreamReader xml(
        Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdfPath, QStringLiteral("-")}));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto attributes = xml.attributes();
        if (xml.name() == QLatin1String("page")) {
            // Counting before the page's words are read numbers them from 1. pageHeight ends up as
            // that of the last page.
            ++result.pages;
            result.pageHeight = attributes.value(QLatin1String("height")).toDouble();
        } else if (xml.name() == QLatin1String("word")) {
            // Braces evaluate left to right, so readElementText, which moves the reader past the
            // word, runs last. Empty or broken XML ends the loop with the words read so far.
            PdfWord word{result.pages,
                         attributes.value(QLatin1String("xMin")).toDouble(),
                         attributes.value(QLatin1String("yMin")).toDouble(),
                         attributes.value(QLatin1String("xMax")).toDouble(),
                         attributes.value(QLatin1String("yMax")).toDouble(),
                         xml.readElementText()};
            result.words.push_back(word);
        }
    }
    return result;
}

std::optional<FontBox> ReadFontBox(const QString& pdfPath)
{
    QFile file(pdfPath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Latin-1 maps each byte to one character, so binary streams do not upset the search.
    // Descriptors inside compressed streams are not found.
    const QString content = QString::fromLatin1(file.readAll());
    // Innermost dictionaries; Qt writes the descriptor's keys in its own
    // order, a print service's PDF filter may sort them.
    static const QRegularExpression dictionary(QStringLiteral(R"(<<((?:(?!<<|>>).)*)>>)"),
                                               QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression type(QStringLiteral(R"(/Type\s*/FontDescriptor\b)"));
    static const QRegularExpression ascent(QStringLiteral(R"(/Ascent\s+(-?[\d.]+))"));
    static const QRegularExpression descent(QStringLiteral(R"(/Descent\s+(-?[\d.]+))"));
    // In "<< /A << /B 1 >> >>" only "<< /B 1 >>" matches, because the body may not contain another
    // "<<". The first descriptor with both values wins.
    for (const QRegularExpressionMatch& dict : dictionary.globalMatch(content)) {
        const QString body = dict.captured(1);
        if (!type.match(body).hasMatch())
            continue;
        const QRegularExpressionMatch up = ascent.match(body);
        const QRegularExpressionMatch down = descent.match(body);
        if (up.hasMatch() && down.hasMatch())
            return FontBox{up.captured(1).toDouble(), down.captured(1).toDouble()};
    }
    return std::nullopt;
}

QStringList PdfFontNames(const QString& pdfPath)
{
    QStringList names;
    const QStringList rows = Run(QStringLiteral("pdffonts"), {pdfPath}).split(QLatin1Char('\n'));
    // The first two rows are pdffonts' table header. Empty output splits into one row, so the list
    // stays empty.
    for (qsizetype i = 2; i < rows.size(); ++i) {
        const QString name = rows[i].section(QLatin1Char(' '), 0, 0);
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

QImage RenderPdfPage(const QString& pdfPath, int page, int dpi)
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    const QString number = QString::number(page);
    Run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("-r"),
         QString::number(dpi), QStringLiteral("-f"), number, QStringLiteral("-l"), number, pdfPath,
         prefix});
    // With -singlefile the tool adds only ".png" to the prefix, no page number. The image is
    // loaded before dir removes the folder; a failed rendering gives a null image.
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

} // namespace testsupport
