/*
 * Saves the report through the real command and its file dialog, then compares the bytes on disk
 * with full expected texts. The SaveReport fixture queues an answer for the modal dialog, runs the
 * command and turns a thrown Error into a string, so a test can treat success, cancelling and
 * failure alike. The later tests call WriteReportFile directly to force failures that are hard to
 * reach through the dialog, and check that the old file survives them. Some of these change
 * process-wide state, namely the working folder, a signal handler and the file size limit, and put
 * it back before they check results.
 */
#include "calculation.h"
#include "reportcommands.h"
#include "reportfile.h"
#include "reporttext.h"
#include "sheetfixtures.h"
#include "support.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>

using namespace velmora;
using testsupport::ModalAnswers;
using testsupport::TypeNameAndSave;

namespace
{

// Each line gets its CR LF, the last one too. The texts are given as raw Windows-1252 bytes, and
// some are split in two literals because a hex escape takes in every hex digit that follows: in
// "B\xE4" "ckerei" the c would otherwise become part of the escape.
std::string Lines(std::initializer_list<const char*> lines)
{
    std::string bytes;
    for (const char* line : lines)
        bytes += std::string(line) + "\r\n";
    return bytes;
}

// The file of a run without any calculation, byte for byte (Windows-1252).
const std::string kZeroReport = Lines({
    "Einwohner:",
    "",
    "Pioniere:     0",
    "Siedler:      0",
    "B\xFCrger:       0",
    "Kaufleute:    0",
    "Aristokraten: 0",
    "",
    "Ben\xF6tigte Ware:",
    "",
    "Nahrung:      0",
    "Stoffe:       0",
    "Alkohol:      0",
    "Tabak:        0",
    "Lampen\xF6l:     0",
    "Pralinen:     0",
    "Parfum:       0",
    "Schmuck:      0",
    "Kolonialware: 0",
    "",
    "Ben\xF6tigte Geb\xE4ude zur Produktion:",
    "",
    "Brot:",
    "    B\xE4"
    "ckerei:     0",
    "    M\xFChlen:       0",
    "    Getreidefarm: 0",
    "Stoffe:",
    "    Webstube:  0",
    "    Schaffarm: 0",
    "Alkohol:",
    "    Brauerei: 0",
    "    Hopfenplantage:    0",
    "Tabak:",
    "    Tabakverarbeitung: 0",
    "    Tabakplantage:     0",
    "Lampen\xF6l:",
    "    Transiederei: 0",
    "    Walf\xE4nger:    0",
    "Pralinen:",
    "    Konfiserie:    0",
    "    Imkerei:       0",
    "    Kakaoplantagen: 0",
    "Parfum:",
    "    Parf\xFCmerie:      0",
    "    Walf\xE4nger:       0",
    "    Ambraproduktion: 0",
    "    Gew\xE4"
    "chshaus:     0",
    "Schmuck:",
    "    Goldschmiede:    0",
    "    Goldmiene:       0",
    "    Edelsteinmiene:  0",
});

// 1000 inhabitants in every tier.
const std::string kThousandReport = Lines({
    "Einwohner:",
    "",
    "Pioniere:     1000",
    "Siedler:      1000",
    "B\xFCrger:       1000",
    "Kaufleute:    1000",
    "Aristokraten: 1000",
    "",
    "Ben\xF6tigte Ware:",
    "",
    "Nahrung:      40",
    "Stoffe:       23,5",
    "Alkohol:      18,25",
    "Tabak:        12",
    "Lampen\xF6l:     6",
    "Pralinen:     6",
    "Parfum:       4",
    "Schmuck:      2,9",
    "Kolonialware: 3,2",
    "",
    "Ben\xF6tigte Geb\xE4ude zur Produktion:",
    "",
    "Brot:",
    "    B\xE4"
    "ckerei:     7",
    "    M\xFChlen:       14",
    "    Getreidefarm: 28",
    "Stoffe:",
    "    Webstube:  12",
    "    Schaffarm: 24",
    "Alkohol:",
    "    Brauerei: 10",
    "    Hopfenplantage:    20",
    "Tabak:",
    "    Tabakverarbeitung: 4",
    "    Tabakplantage:     8",
    "Lampen\xF6l:",
    "    Transiederei: 3",
    "    Walf\xE4nger:    1",
    "Pralinen:",
    "    Konfiserie:    3",
    "    Imkerei:       6",
    "    Kakaoplantagen: 6",
    "Parfum:",
    "    Parf\xFCmerie:      2",
    "    Walf\xE4nger:       1",
    "    Ambraproduktion: 2",
    "    Gew\xE4"
    "chshaus:     4",
    "Schmuck:",
    "    Goldschmiede:    2",
    "    Goldmiene:       1",
    "    Edelsteinmiene:  1",
});

// The bytes are returned undecoded. A file that cannot be opened gives a marker text, so it is not
// mistaken for an empty file.
std::string ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "<unreadable>";
}

// Truncates a file that is already there; the destructor of QFile flushes and closes it on return.
// A failed ASSERT_TRUE leaves just this helper, so the calling test goes on with the failure
// recorded.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Each test gets its own folder, sheet and command object, so a remembered save path or a
// calculated sheet does not carry over to the next test.
class SaveReport : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The expected texts are written with a decimal comma, as in 23,5, so the separator is
        // fixed before each test.
        SetDecimalSeparator(U',');
    }
    QString Path(const QString& name) const { return dir.filePath(name); }

    // Runs SaveReport with the dialog answered by step; returns the error
    // message, empty when the command succeeded.
    std::string Save(ModalAnswers::Step step, QStringList* seen = nullptr)
    {
        // The answer must be queued before the command runs, because the modal dialog blocks
        // inside SaveReport until it is closed.
        ModalAnswers answers({std::move(step)});
        std::string error;
        try {
            commands.SaveReport();
        } catch (const Error& e) {
            error = e.what();
        }
        if (seen)
            *seen = answers.seen();
        // A step that was not used means that no dialog came up. Without this check an empty error
        // string could pass for a successful save.
        EXPECT_EQ(answers.stepsLeft(), 0) << "the save dialog did not open";
        return error;
    }
    // Saves under name, typed in the test's folder.
    std::string SaveAs(const QString& name, QStringList* seen = nullptr)
    {
        // The step holds its own copies of folder and name, since it is handed on and runs later,
        // while the dialog is open.
        const QString folder = dir.path();
        return Save([folder, name](QWidget* dialog) { TypeNameAndSave(dialog, folder, name); },
                    seen);
    }

    QTemporaryDir dir;
    // Members are built in the order of declaration, so the sheet must stand before commands,
    // which is constructed with it and reads it again at each save.
    ResultSheet sheet;
    ReportCommands commands{sheet, nullptr};
};

TEST_F(SaveReport, BeforeAnyCalculationWritesTheZeroReport)
{
    QString offeredName;
    const std::string error = Save([&](QWidget* dialog) {
        // This is the object name of the name field in Qt's own file dialog, so the lookup depends
        // on the widget dialog and not a native one. The offered name is typed back unchanged,
        // which makes the test save under the default.
        offeredName = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        TypeNameAndSave(dialog, dir.path(), offeredName);
    });
    ASSERT_EQ(error, "");
    EXPECT_EQ(offeredName, "Velmora_Verbrauch.txt");

    const std::string bytes = ReadAll(Path(QStringLiteral("Velmora_Verbrauch.txt")));
    // The size is checked apart from the text, so an accidental edit of kZeroReport itself is
    // noticed as well.
    EXPECT_EQ(bytes.size(), 858u);
    EXPECT_EQ(bytes, kZeroReport);
    EXPECT_TRUE(bytes.starts_with("Einwohner:\r\n")) << "no byte-order mark";
    EXPECT_NE(bytes.find("\r\nB\xFCrger:"), std::string::npos) << "ü is the one byte FC";
    EXPECT_TRUE(bytes.ends_with("Edelsteinmiene:  0\r\n"));
}

TEST_F(SaveReport, ThousandPerTierExample)
{
    testsupport::Calculate(sheet, kInhabitantsMode, {"1000", "1000", "1000", "1000", "1000"});
    ASSERT_EQ(SaveAs(QStringLiteral("r.txt")), "");
    EXPECT_EQ(ReadAll(Path(QStringLiteral("r.txt"))), kThousandReport);
}

// Each save composes from the fields as they stand at that moment.
TEST_F(SaveReport, EachSaveHoldsItsOwnCalculation)
{
    testsupport::Calculate(sheet, kInhabitantsMode, {"1000", "1000", "1000", "1000", "1000"});
    ASSERT_EQ(SaveAs(QStringLiteral("first.txt")), "");
    // Twelve houses give 96 Pioniere, eight to a house, so a report left over from the first
    // calculation, with 1000, cannot pass.
    testsupport::Calculate(sheet, kHousesMode, {"12", "7", "5", "3", "1"});
    ASSERT_EQ(SaveAs(QStringLiteral("second.txt")), "");

    EXPECT_EQ(ReadAll(Path(QStringLiteral("first.txt"))), kThousandReport);
    const std::string second = ReadAll(Path(QStringLiteral("second.txt")));
    EXPECT_NE(second.find("\r\nPioniere:     96\r\n"), std::string::npos);
    EXPECT_NE(second.find("\r\nNahrung:      3,336\r\n"), std::string::npos);
    EXPECT_NE(second.find("\r\n    B\xE4"
                          "ckerei:     1\r\n"),
              std::string::npos);
    // This compares with the composing code itself and so covers the lines not spelled out; the
    // fixed numbers above keep it from merely agreeing with itself.
    EXPECT_EQ(second, EncodeWindows1252Lines(ComposeReport(sheet)));
}

TEST_F(SaveReport, ReplacesAnExistingFileWithoutQuestionAndKeepsItsMode)
{
    const QString path = Path(QStringLiteral("old.txt"));
    // The old file has 5000 bytes against 858 in the new report, so a save that overwrote without
    // truncating would leave a tail of x.
    WriteFile(path, QByteArray(5000, 'x'));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);

    QStringList seen;
    ASSERT_EQ(SaveAs(QStringLiteral("old.txt"), &seen), "");
    // The list must hold the file dialog alone; a box asking about overwriting would add an entry.
    EXPECT_EQ(seen, QStringList{QStringLiteral("QFileDialog")}) << "a question was asked";
    EXPECT_EQ(ReadAll(path), kZeroReport);
    // The mask keeps the owner, group and other bits. It leaves out Qt's separate bits for the
    // current user, which would be set too and spoil the comparison.
    const QFile::Permissions ownerGroupOther(0x7077);
    EXPECT_EQ(QFile::permissions(path) & ownerGroupOther, QFile::ReadOwner | QFile::WriteOwner);
}

TEST_F(SaveReport, NextSaveOpensWithTheChosenPath)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    const QString sub = Path(QStringLiteral("sub"));
    ASSERT_EQ(Save([&](QWidget* dialog) { TypeNameAndSave(dialog, sub, "bericht.txt"); }), "");
    // The path is remembered by the successful save. The second dialog is opened just to read its
    // start folder and name, then rejected.
    EXPECT_EQ(commands.savePath(), Path(QStringLiteral("sub/bericht.txt")));

    QString directory, name;
    ASSERT_EQ(Save([&](QWidget* dialog) {
                  directory = qobject_cast<QFileDialog*>(dialog)->directory().absolutePath();
                  name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
                  testsupport::Reject(dialog);
              }),
              "");
    EXPECT_EQ(directory, Path(QStringLiteral("sub")));
    EXPECT_EQ(name, "bericht.txt");
}

TEST_F(SaveReport, NameWithoutExtensionIsKeptAsTyped)
{
    ASSERT_EQ(SaveAs(QStringLiteral("Bericht")), "");
    // The folder listing must match exactly, so a second file, such as one with .txt added or a
    // temporary one, fails the test.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Bericht")});
    EXPECT_EQ(ReadAll(Path(QStringLiteral("Bericht"))), kZeroReport);
}

// Composing clears the pending state and fills memo1 even though the dialog is rejected.
// Cancelling is no error, so Save returns an empty string, and the save path stays empty because
// no file was chosen.
TEST_F(SaveReport, CancelledDialogComposesButWritesNothing)
{
    ASSERT_TRUE(commands.reportPending());
    ASSERT_EQ(Save(testsupport::Reject), "");
    EXPECT_FALSE(commands.reportPending());
    EXPECT_EQ(commands.memo1().size(), 51u);
    // Index 2 is the third line of the report, after the heading and a blank line.
    EXPECT_EQ(commands.memo1()[2], "Pioniere:     0");
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_TRUE(commands.savePath().isEmpty());
}

// Replacing a file by renaming needs write permission for the folder alone, which this test has.
// The refusal must therefore come from the file's own mode, or the protected report would be lost.
TEST_F(SaveReport, ReadOnlyTargetFailsAndKeepsItsContent)
{
    const QString path = Path(QStringLiteral("fest.txt"));
    WriteFile(path, "alter Bericht");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);

    EXPECT_EQ(SaveAs(QStringLiteral("fest.txt")),
              "Cannot create file \"" + path.toStdString() + "\". Permission denied");
    EXPECT_EQ(ReadAll(path), "alter Bericht");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("fest.txt")});
}

// The folder of the remembered path was removed since the last save; the
// user confirms the dialog as it opens.
TEST_F(SaveReport, FolderThatDoesNotExist)
{
    QDir(dir.path()).mkdir(QStringLiteral("weg"));
    const QString folder = Path(QStringLiteral("weg"));
    // This save is needed so that the command remembers a path in the folder, which is then
    // removed.
    ASSERT_EQ(Save([&](QWidget* dialog) { TypeNameAndSave(dialog, folder, "r.txt"); }), "");
    ASSERT_TRUE(QDir(folder).removeRecursively());

    // PressSave types nothing, so the remembered path is used. The error must name it in full, and
    // the save must not create the folder again.
    EXPECT_EQ(Save(testsupport::PressSave), "Cannot create file \"" + folder.toStdString() +
                                                "/r.txt\". No such file or directory");
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// WriteReportFile on its own: what cannot be created, and the message.
struct CreateFailure {
    const char* name;
    std::function<void(const QDir&)> prepare;
    const char* path; // relative to the test folder, which is the working folder
    const char* reason;
};

class WriteReportFileFails : public testing::TestWithParam<CreateFailure>
{
};

// The path is given relative to the working folder, yet the message must show it in full: "r.txt"
// is reported as the test folder plus "/r.txt". Files that remain must still hold "alt", so a
// temporary file, empty or with the new text, would be found.
TEST_P(WriteReportFileFails, WithCannotCreateFileAndTheFullPath)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir folder(dir.path());
    GetParam().prepare(folder);
    // The working folder belongs to the whole process. It is restored before the checks and before
    // the temporary folder is removed.
    const QString before = QDir::currentPath();
    QDir::setCurrent(dir.path());

    std::string message;
    try {
        WriteReportFile(QString::fromUtf8(GetParam().path), "neu\r\n");
    } catch (const EFCreateError& e) {
        message = e.what();
    }
    QDir::setCurrent(before);

    const QString fullPath = QDir::cleanPath(folder.filePath(QString::fromUtf8(GetParam().path)));
    EXPECT_EQ(message,
              "Cannot create file \"" + fullPath.toStdString() + "\". " + GetParam().reason);
    // Nothing was left behind: no temporary file, no changed file.
    for (const QFileInfo& entry : folder.entryInfoList(QDir::Files | QDir::NoDotAndDotDot))
        EXPECT_EQ(ReadAll(entry.filePath()), "alt") << entry.fileName().toStdString();
}

// The obstacles are a file without write permission, a folder that is missing, a folder in the
// place of the file, and a file in the place of the folder. The last two differ in the message:
// for "a/r.txt" the system finds that "a" is no directory.
INSTANTIATE_TEST_SUITE_P(
    Cases, WriteReportFileFails,
    testing::Values(CreateFailure{"ReadOnlyFile",
                                  [](const QDir& d) {
                                      WriteFile(d.filePath("r.txt"), "alt");
                                      QFile::setPermissions(d.filePath("r.txt"), QFile::ReadOwner);
                                  },
                                  "r.txt", "Permission denied"},
                    CreateFailure{"MissingFolder", [](const QDir&) {}, "fehlt/r.txt",
                                  "No such file or directory"},
                    CreateFailure{"FolderOfThatName", [](const QDir& d) { d.mkdir("r.txt"); },
                                  "r.txt", "Is a directory"},
                    CreateFailure{"FileAsFolder",
                                  [](const QDir& d) { WriteFile(d.filePath("a"), "alt"); },
                                  "a/r.txt", "Not a directory"}),
    [](const testing::TestParamInfo<CreateFailure>& row) { return row.param.name; });

// A full disk, made real by the file size limit: the write fails inside
// QSaveFile and the old report must survive it.
TEST(WriteReportFile, FailedWriteKeepsTheOldFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Velmora_Verbrauch.txt"));
    WriteFile(path, "alter Bericht");

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write return an error instead, so this must come before the limit is lowered.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // The report has 858 bytes, so it cannot fit in 100. Lowering just the soft limit allows it to
    // be raised again without special rights.
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string message;
    try {
        WriteReportFile(path, kZeroReport);
    } catch (const EWriteError& e) {
        message = e.what();
    }
    // The limit holds for every file the process writes, test output included, so it is lifted
    // before anything is checked. The signal handler follows, once the limit can no longer be hit.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(message, "Stream write error");
    EXPECT_EQ(ReadAll(path), "alter Bericht");
    // Exactly one entry means that the partly written temporary file is gone as well.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              QStringList{QStringLiteral("Velmora_Verbrauch.txt")});
}

// Starting from a file with three bytes shows that an empty report replaces the content and is not
// skipped as nothing to do.
TEST(WriteReportFile, NoBytesMakesAnEmptyFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("leer"));
    WriteFile(path, "alt");
    WriteReportFile(path, "");
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(QFileInfo(path).size(), 0);
}

} // namespace
