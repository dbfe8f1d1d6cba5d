#include "calculation.h"
#include "reportcommands.h"
#include "reportfixtures.h"
#include "reportsupport.h"
#include "reporttext.h"
#include "savedialoganswers.h"
#include "sheetfixtures.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

#ifdef Q_OS_WIN
#include "systemerror.h"

#include <windows.h>
#endif

using namespace velmora;
using testsupport::kSaveDialogSeen;
using testsupport::kThousandReport;
using testsupport::kZeroReport;
using testsupport::Native;
using testsupport::ReadAll;
using testsupport::SaveDialogAnswers;
using testsupport::SaveDialogControl;
using testsupport::SaveStep;

namespace
{

// The system's words for why a file cannot be created. Linux's are fixed
// here; Windows speaks the user's language, so there the code is what is
// fixed and the words are the system's own for it.
#ifdef Q_OS_WIN
const std::string kPermissionDenied = SystemErrorText(ERROR_ACCESS_DENIED);
const std::string kNoSuchFolder = SystemErrorText(ERROR_PATH_NOT_FOUND);
#else
const std::string kPermissionDenied = "Permission denied";
const std::string kNoSuchFolder = "No such file or directory";
#endif

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class SaveReport : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SetDecimalSeparator(U',');
    }
    QString Path(const QString& name) const { return dir.filePath(name); }

    // Runs SaveReport with the dialog answered by step; returns the error
    // message, empty when the command succeeded. The dialog is the one the
    // program shows: Qt's on Linux, Windows' own on Windows.
    std::string Save(SaveStep step, QStringList* seen = nullptr)
    {
        SaveDialogAnswers answers({std::move(step)});
        std::string error;
        try {
            commands.SaveReport();
        } catch (const Error& e) {
            error = e.what();
        }
        if (seen)
            *seen = answers.seen();
        EXPECT_EQ(answers.stepsLeft(), 0) << "the save dialog did not open";
        EXPECT_EQ(answers.problems(), QStringList());
        return error;
    }
    // Saves under name, typed in the test's folder.
    std::string SaveAs(const QString& name, QStringList* seen = nullptr)
    {
        const QString path = Path(name);
        return Save([path](SaveDialogControl& dialog) { dialog.saveAs(path); }, seen);
    }

    QTemporaryDir dir;
    ResultSheet sheet;
    ReportCommands commands{sheet, nullptr};
};

TEST_F(SaveReport, BeforeAnyCalculationWritesTheZeroReport)
{
    QString offeredName;
    const std::string error = Save([&](SaveDialogControl& dialog) {
        offeredName = dialog.fileName();
        dialog.saveAs(Path(offeredName));
    });
    ASSERT_EQ(error, "");
    EXPECT_EQ(offeredName, "Velmora_Verbrauch.txt");

    const std::string bytes = ReadAll(Path(QStringLiteral("Velmora_Verbrauch.txt")));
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
    testsupport::Calculate(sheet, kHousesMode, {"12", "7", "5", "3", "1"});
    ASSERT_EQ(SaveAs(QStringLiteral("second.txt")), "");

    EXPECT_EQ(ReadAll(Path(QStringLiteral("first.txt"))), kThousandReport);
    const std::string second = ReadAll(Path(QStringLiteral("second.txt")));
    EXPECT_NE(second.find("\r\nPioniere:     96\r\n"), std::string::npos);
    EXPECT_NE(second.find("\r\nNahrung:      3,336\r\n"), std::string::npos);
    EXPECT_NE(second.find("\r\n    B\xE4"
                          "ckerei:     1\r\n"),
              std::string::npos);
    EXPECT_EQ(second, EncodeWindows1252Lines(ComposeReport(sheet)));
}

TEST_F(SaveReport, ReplacesAnExistingFileWithoutQuestionAndKeepsItsMode)
{
    const QString path = Path(QStringLiteral("old.txt"));
    WriteFile(path, QByteArray(5000, 'x'));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);

    QStringList seen;
    ASSERT_EQ(SaveAs(QStringLiteral("old.txt"), &seen), "");
    EXPECT_EQ(seen, QStringList{kSaveDialogSeen}) << "a question was asked";
    EXPECT_EQ(ReadAll(path), kZeroReport);
#ifdef Q_OS_UNIX
    const QFile::Permissions ownerGroupOther(0x7077);
    EXPECT_EQ(QFile::permissions(path) & ownerGroupOther, QFile::ReadOwner | QFile::WriteOwner);
#endif
}

// The second save opens in the folder with the name of the first: Save
// pressed as the dialog opens writes the same file again.
TEST_F(SaveReport, NextSaveOpensWithTheChosenPath)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    const QString path = Path(QStringLiteral("sub/bericht.txt"));
    ASSERT_EQ(Save([&](SaveDialogControl& dialog) { dialog.saveAs(path); }), "");
    EXPECT_EQ(commands.savePath(), path);
    WriteFile(path, "alt");

    QString name;
    ASSERT_EQ(Save([&](SaveDialogControl& dialog) {
                  name = dialog.fileName();
                  dialog.pressSave();
              }),
              "");
    EXPECT_EQ(name, "bericht.txt");
    EXPECT_EQ(ReadAll(path), kZeroReport);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

TEST_F(SaveReport, NameWithoutExtensionIsKeptAsTyped)
{
    ASSERT_EQ(SaveAs(QStringLiteral("Bericht")), "");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Bericht")});
    EXPECT_EQ(ReadAll(Path(QStringLiteral("Bericht"))), kZeroReport);
}

TEST_F(SaveReport, CancelledDialogComposesButWritesNothing)
{
    ASSERT_TRUE(commands.reportPending());
    ASSERT_EQ(Save([](SaveDialogControl& dialog) { dialog.cancel(); }), "");
    EXPECT_FALSE(commands.reportPending());
    EXPECT_EQ(commands.memo1().size(), 51u);
    EXPECT_EQ(commands.memo1()[2], "Pioniere:     0");
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_TRUE(commands.savePath().isEmpty());
}

TEST_F(SaveReport, ReadOnlyTargetFailsAndKeepsItsContent)
{
    const QString path = Path(QStringLiteral("fest.txt"));
    WriteFile(path, "alter Bericht");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);

    // Let through by the dialog: the save answers.
    QStringList seen;
    EXPECT_EQ(SaveAs(QStringLiteral("fest.txt"), &seen),
              "Cannot create file \"" + Native(path) + "\". " + kPermissionDenied);
    EXPECT_EQ(seen, QStringList{kSaveDialogSeen});
    EXPECT_EQ(ReadAll(path), "alter Bericht");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("fest.txt")});
}

// The folder of the remembered path was removed since the last save; the
// user confirms the dialog as it opens. (Linux only; Windows' dialog then
// holds the whole path in its name field, docs/windows.md.)
#ifdef Q_OS_UNIX
TEST_F(SaveReport, FolderThatDoesNotExist)
{
    QDir(dir.path()).mkdir(QStringLiteral("weg"));
    const QString folder = Path(QStringLiteral("weg"));
    ASSERT_EQ(Save([&](SaveDialogControl& dialog) { dialog.saveAs(folder + "/r.txt"); }), "");
    ASSERT_TRUE(QDir(folder).removeRecursively());

    EXPECT_EQ(Save([](SaveDialogControl& dialog) { dialog.pressSave(); }),
              "Cannot create file \"" + Native(folder + "/r.txt") + "\". " + kNoSuchFolder);
    EXPECT_FALSE(QFileInfo::exists(folder));
}
#endif

#ifdef Q_OS_WIN
// A full path in a folder that does not exist, typed into Windows' dialog:
// let through, so that the save answers, as for a read-only file.
TEST_F(SaveReport, MissingFolderTypedIntoTheDialog)
{
    const QString path = Path(QStringLiteral("fehlt/r.txt"));
    QStringList seen;
    EXPECT_EQ(Save([&](SaveDialogControl& dialog) { dialog.saveAs(path); }, &seen),
              "Cannot create file \"" + Native(path) + "\". " + kNoSuchFolder);
    EXPECT_EQ(seen, QStringList{kSaveDialogSeen});
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// A name with a trailing blank typed into Windows' dialog is the file
// Explorer shows without it.
TEST_F(SaveReport, NameTypedWithATrailingBlankIsTheNameWindowsShows)
{
    ASSERT_EQ(SaveAs(QStringLiteral("Bericht ")), "");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Bericht")});
    EXPECT_EQ(ReadAll(Path(QStringLiteral("Bericht"))), kZeroReport);
}
#endif

#ifdef Q_OS_UNIX
// The program keeps nothing between runs. What a save leaves in the user's
// settings is Qt's own file dialog state, in the file every Qt program of
// the user shares, written when the dialog goes; the README says so. (On
// Windows the same group is a registry key, which the installer check
// looks for.)
TEST(SaveReportKeeps, OnlyQtsFileDialogState)
{
    QTemporaryDir config;
    QTemporaryDir reports;
    ASSERT_TRUE(config.isValid() && reports.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
    {
        ResultSheet sheet;
        ReportCommands commands(sheet, nullptr);
        SaveDialogAnswers answers({[&reports](SaveDialogControl& dialog) {
            dialog.saveAs(reports.filePath(QStringLiteral("r.txt")));
        }});
        commands.SaveReport();
        EXPECT_EQ(answers.stepsLeft(), 0);
    }
    EXPECT_EQ(QDir(config.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("QtProject.conf")});
    const QSettings kept(QSettings::UserScope, QStringLiteral("QtProject"));
    EXPECT_EQ(kept.childGroups(), QStringList{QStringLiteral("FileDialog")});
}
#endif

} // namespace
