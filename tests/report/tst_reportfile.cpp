#include "reporterrors.h"
#include "reportfile.h"
#include "reportfixtures.h"
#include "reportsupport.h"
#include "systemerror.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <thread>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#ifdef Q_OS_WIN
#include <string_view>
#include <windows.h>
#endif

using namespace velmora;
using testsupport::kZeroReport;
using testsupport::Native;
using testsupport::ReadAll;

namespace
{

// The system's words for why a file cannot be created. Linux's are fixed
// here; Windows speaks the user's language, so there the code is what is
// fixed and the words are the system's own for it.
#ifdef Q_OS_WIN
const std::string kPermissionDenied = SystemErrorText(ERROR_ACCESS_DENIED);
const std::string kIsAFolder = SystemErrorText(ERROR_ACCESS_DENIED);
const std::string kNoSuchFolder = SystemErrorText(ERROR_PATH_NOT_FOUND);
const std::string kNotAFolder = SystemErrorText(ERROR_PATH_NOT_FOUND);
#else
const std::string kPermissionDenied = "Permission denied";
const std::string kIsAFolder = "Is a directory";
const std::string kNoSuchFolder = "No such file or directory";
const std::string kNotAFolder = "Not a directory";
#endif

// Saves the zero report at path; the error's message, empty when it saved.
std::string SaveMessage(const QString& path)
{
    try {
        WriteReportFile(path, kZeroReport);
    } catch (const Error& e) {
        return e.what();
    }
    return {};
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// WriteReportFile on its own: what cannot be created, and the message.
struct CreateFailure {
    const char* name;
    std::function<void(const QDir&)> prepare;
    const char* path; // relative to the test folder, which is the working folder
    const std::string& reason;
};

class WriteReportFileFails : public testing::TestWithParam<CreateFailure>
{
};

TEST_P(WriteReportFileFails, WithCannotCreateFileAndTheFullPath)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir folder(dir.path());
    GetParam().prepare(folder);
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
    EXPECT_EQ(message, "Cannot create file \"" + Native(fullPath) + "\". " + GetParam().reason);
    // Nothing was left behind: no temporary file, no changed file.
    for (const QFileInfo& entry : folder.entryInfoList(QDir::Files | QDir::NoDotAndDotDot))
        EXPECT_EQ(ReadAll(entry.filePath()), "alt") << entry.fileName().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteReportFileFails,
    testing::Values(
        CreateFailure{"ReadOnlyFile",
                      [](const QDir& d) {
                          WriteFile(d.filePath("r.txt"), "alt");
                          QFile::setPermissions(d.filePath("r.txt"), QFile::ReadOwner);
                      },
                      "r.txt", kPermissionDenied},
        CreateFailure{"MissingFolder", [](const QDir&) {}, "fehlt/r.txt", kNoSuchFolder},
        CreateFailure{"FolderOfThatName", [](const QDir& d) { d.mkdir("r.txt"); }, "r.txt",
                      kIsAFolder},
        CreateFailure{"FileAsFolder", [](const QDir& d) { WriteFile(d.filePath("a"), "alt"); },
                      "a/r.txt", kNotAFolder}),
    [](const testing::TestParamInfo<CreateFailure>& row) { return row.param.name; });

#ifdef Q_OS_UNIX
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
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string message;
    try {
        WriteReportFile(path, kZeroReport);
    } catch (const EWriteError& e) {
        message = e.what();
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(message, "Stream write error");
    EXPECT_EQ(ReadAll(path), "alter Bericht");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              QStringList{QStringLiteral("Velmora_Verbrauch.txt")});
}

#endif

TEST(WriteReportFile, NoBytesMakesAnEmptyFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("leer"));
    WriteFile(path, "alt");
    WriteReportFile(path, "");
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(QFileInfo(path).size(), 0);
}

#ifdef Q_OS_UNIX
// Targets that are not plain files. Nothing that exists is ever replaced by
// a regular file: devices and pipes are written into, links are followed.
struct HostileTarget {
    const char* name;
    // Makes the target in the folder; returns why the case cannot run here,
    // or an empty string.
    std::function<std::string(const QDir&)> prepare;
    const char* path;     // written to, relative to the folder
    const char* reason;   // of "Cannot create file", or nullptr
    bool writeError;      // "Stream write error"
    mode_t typeAfter;     // what path is afterwards (lstat)
    const char* reportAt; // the regular file that must hold the report, or nullptr
    const char* oldAt;    // a regular file that must still hold "alt", or nullptr
};

std::string Encoded(const QDir& d, const char* name)
{
    return QFile::encodeName(d.filePath(QString::fromUtf8(name))).toStdString();
}

mode_t TypeOf(const std::string& path)
{
    struct stat status {
    };
    return ::lstat(path.c_str(), &status) == 0 ? (status.st_mode & S_IFMT) : 0;
}

// A device that fails every write with "no space left", as /dev/full; made
// in the test's folder so that no device of the system is ever at stake.
std::string MakeFullDevice(const QDir& d, const char* name)
{
    if (::mknod(Encoded(d, name).c_str(), S_IFCHR | 0600, makedev(1, 7)) != 0)
        return std::string("cannot make a device node here: ") + std::strerror(errno);
    return {};
}

std::string BindSocket(const QDir& d, const char* name)
{
    const std::string path = Encoded(d, name);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return "socket path too long";
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return std::string("cannot bind a socket: ") + std::strerror(errno);
    ::close(fd); // the socket file stays
    return {};
}

class WriteReportFileTo : public testing::TestWithParam<HostileTarget>
{
};

TEST_P(WriteReportFileTo, NeverReplacesWhatIsThere)
{
    const HostileTarget& target = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir folder(dir.path());
    if (const std::string skip = target.prepare(folder); !skip.empty())
        GTEST_SKIP() << skip;
    const QString path = folder.filePath(QString::fromUtf8(target.path));

    const std::string message = SaveMessage(path);

    std::string expected;
    if (target.reason)
        expected = "Cannot create file \"" + path.toStdString() + "\". " + target.reason;
    else if (target.writeError)
        expected = "Stream write error";
    EXPECT_EQ(message, expected);
    EXPECT_EQ(TypeOf(Encoded(folder, target.path)), target.typeAfter);
    if (target.reportAt) {
        EXPECT_EQ(ReadAll(folder.filePath(QString::fromUtf8(target.reportAt))), kZeroReport);
    }
    if (target.oldAt) {
        EXPECT_EQ(ReadAll(folder.filePath(QString::fromUtf8(target.oldAt))), "alt");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteReportFileTo,
    testing::Values(
        HostileTarget{"LinkToFile",
                      [](const QDir& d) {
                          d.mkdir("ziel");
                          WriteFile(d.filePath("ziel/bericht.txt"), "alt");
                          QFile::link("ziel/bericht.txt", d.filePath("r.txt"));
                          return std::string();
                      },
                      "r.txt", nullptr, false, S_IFLNK, "ziel/bericht.txt", nullptr},
        HostileTarget{"LinkToNothingYet",
                      [](const QDir& d) {
                          QFile::link("neu.txt", d.filePath("r.txt"));
                          return std::string();
                      },
                      "r.txt", nullptr, false, S_IFLNK, "neu.txt", nullptr},
        HostileTarget{"LinkToReadOnlyFile",
                      [](const QDir& d) {
                          WriteFile(d.filePath("fest.txt"), "alt");
                          QFile::setPermissions(d.filePath("fest.txt"), QFile::ReadOwner);
                          QFile::link("fest.txt", d.filePath("r.txt"));
                          return std::string();
                      },
                      "r.txt", "Permission denied", false, S_IFLNK, nullptr, "fest.txt"},
        HostileTarget{"LinkLoop",
                      [](const QDir& d) {
                          QFile::link("b", d.filePath("a"));
                          QFile::link("a", d.filePath("b"));
                          return std::string();
                      },
                      "a", "Too many levels of symbolic links", false, S_IFLNK, nullptr, nullptr},
        HostileTarget{"FullDevice", [](const QDir& d) { return MakeFullDevice(d, "voll"); }, "voll",
                      nullptr, true, S_IFCHR, nullptr, nullptr},
        HostileTarget{"LinkToFullDevice",
                      [](const QDir& d) {
                          QFile::link("voll", d.filePath("r.txt"));
                          return MakeFullDevice(d, "voll");
                      },
                      "r.txt", nullptr, true, S_IFLNK, nullptr, nullptr},
        HostileTarget{"PipeNobodyReads",
                      [](const QDir& d) {
                          return ::mkfifo(Encoded(d, "rohr").c_str(), 0600) == 0
                                     ? std::string()
                                     : std::string("mkfifo failed");
                      },
                      "rohr", "No such device or address", false, S_IFIFO, nullptr, nullptr},
        HostileTarget{"Socket", [](const QDir& d) { return BindSocket(d, "sock"); }, "sock",
                      "No such device or address", false, S_IFSOCK, nullptr, nullptr}),
    [](const testing::TestParamInfo<HostileTarget>& row) { return row.param.name; });

// The device the folder's node stands for must have got the write, not a
// file in its place: after the save it is still the same device.
TEST(WriteReportFile, DeviceNodeStaysTheDevice)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir folder(dir.path());
    // /dev/null's numbers: every write succeeds, nothing is kept.
    if (::mknod(Encoded(folder, "null").c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0)
        GTEST_SKIP() << "cannot make a device node here: " << std::strerror(errno);
    WriteReportFile(folder.filePath(QStringLiteral("null")), kZeroReport);
    struct stat status {
    };
    ASSERT_EQ(::lstat(Encoded(folder, "null").c_str(), &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));
    EXPECT_EQ(status.st_rdev, makedev(1, 3));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("null")});
}

// A pipe with a reader is a fair target: the reader gets the report.
TEST(WriteReportFile, PipeWithAReaderGetsTheReport)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("rohr"));
    const QByteArray encoded = QFile::encodeName(path);
    ASSERT_EQ(::mkfifo(encoded.constData(), 0600), 0);

    std::string received;
    std::thread reader([&] {
        // Blocks until the writer opens, reads until it closes.
        QFile pipe(path);
        if (pipe.open(QIODevice::ReadOnly))
            received = pipe.readAll().toStdString();
    });
    std::string message;
    // The writer may come before the reader has opened its end.
    for (int attempt = 0; attempt < 300; ++attempt) {
        try {
            WriteReportFile(path, kZeroReport);
            message.clear();
            break;
        } catch (const EFCreateError& e) {
            message = e.what();
            QThread::msleep(50);
        } catch (const EWriteError& e) {
            message = e.what();
            break;
        }
    }
    if (!message.empty()) {
        // Lets the reader's open return, so the test ends.
        const int fd = ::open(encoded.constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    }
    reader.join();

    EXPECT_EQ(message, "");
    EXPECT_EQ(received, kZeroReport);
    EXPECT_EQ(TypeOf(encoded.toStdString()), static_cast<mode_t>(S_IFIFO));
}

// Past the file size limit the kernel sends SIGXFSZ, which ends a process
// by default: in a program set up as main sets it up, the save must turn it
// into its error and keep the old file. Runs in a child process that starts
// with the default action.
TEST(WriteReportFileDeathTest, FileSizeLimitIsAWriteErrorNotTheEnd)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Velmora_Verbrauch.txt"));
    WriteFile(path, "alter Bericht");

    EXPECT_EXIT(
        {
            std::signal(SIGXFSZ, SIG_DFL);
            IgnoreFileSizeSignal();
            rlimit small{};
            getrlimit(RLIMIT_FSIZE, &small);
            small.rlim_cur = 100;
            setrlimit(RLIMIT_FSIZE, &small);
            std::string message;
            try {
                WriteReportFile(path, kZeroReport);
            } catch (const EWriteError& e) {
                message = e.what();
            }
            // The threadsafe child ran the test from its start, so this
            // folder is its own: _Exit would leave it behind.
            dir.remove();
            // Not a word on stderr: the size limit holds for it too.
            std::_Exit(message == "Stream write error" ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadAll(path), "alter Bericht");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              QStringList{QStringLiteral("Velmora_Verbrauch.txt")});
}

TEST(WriteReportFile, PathLongerThanTheSystemTakesIsAWriteError)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString path = dir.path();
    while (QFile::encodeName(path).size() <= 4096)
        path += QStringLiteral("/") + QString(200, QLatin1Char('a'));
    path += QStringLiteral("/r.txt");

    const std::string message = SaveMessage(path);
    EXPECT_EQ(message, "Stream write error");
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}
#endif

TEST(SystemErrorText, TrimsBlanksLineBreaksAndFullStops)
{
    const struct {
        const char* text;
        const char* trimmed;
    } rows[] = {
        {"Access is denied.\r\n", "Access is denied"},
        {"Zugriff verweigert. . \n", "Zugriff verweigert"},
        {"v1.06 ist da", "v1.06 ist da"},
        {".\r\n", ""},
        {"", ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(TrimmedDescription(row.text), row.trimmed) << row.text;
}

#ifdef Q_OS_WIN
TEST(SystemErrorText, IsTheSystemsOwnTextTrimmed)
{
    const DWORD codes[] = {ERROR_ACCESS_DENIED, ERROR_PATH_NOT_FOUND, ERROR_SHARING_VIOLATION,
                           RPC_S_SERVER_UNAVAILABLE};
    for (const DWORD code : codes) {
        const std::string text = SystemErrorText(static_cast<int>(code));
        EXPECT_FALSE(text.empty()) << code;
        EXPECT_EQ(text, TrimmedDescription(text)) << code;
    }
}

std::wstring WindowsPath(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

// Another program has the old report open. What blocks the save is what
// blocks the rename over the old file: a handle that does not share
// deletion. Scanners, the search indexer, sync clients and Explorer's
// preview share everything and must not stop it; an editor or the game
// holding the file without delete sharing does, before anything is
// written, and the file keeps its content.
struct HeldOpen {
    const char* name;
    DWORD access;
    DWORD sharing;
    bool saves;
};

// Wine 8.0 has no rename with POSIX semantics (FileRenameInfoEx answers
// ERROR_INVALID_PARAMETER), so there a held file cannot be renamed over and
// the save falls back to the classic rename, which refuses for as long as
// the file is held; Windows 10 and 11 on NTFS have it.
bool RunsUnderWine()
{
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version");
}

class WriteReportFileHeldOpen : public testing::TestWithParam<HeldOpen>
{
};

TEST_P(WriteReportFileHeldOpen, OnlyAHandleWithoutDeleteSharingBlocks)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Velmora_Verbrauch.txt"));
    WriteFile(path, "alt");
    const HANDLE held =
        ::CreateFileW(WindowsPath(path).c_str(), GetParam().access, GetParam().sharing, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE) << ::GetLastError();

    const std::string message = SaveMessage(path);
    ::CloseHandle(held);

    if (GetParam().saves && !RunsUnderWine()) {
        EXPECT_EQ(message, "");
        EXPECT_EQ(ReadAll(path), kZeroReport);
    } else if (GetParam().saves) {
        // Checked, then refused by the rename: the old file stays whole.
        EXPECT_EQ(message, "Stream write error");
        EXPECT_EQ(ReadAll(path), "alt");
    } else {
        EXPECT_EQ(message, "Cannot create file \"" + Native(path) + "\". " +
                               SystemErrorText(ERROR_SHARING_VIOLATION));
        EXPECT_EQ(ReadAll(path), "alt");
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{QStringLiteral("Velmora_Verbrauch.txt")});
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

INSTANTIATE_TEST_SUITE_P(
    Handles, WriteReportFileHeldOpen,
    testing::Values(HeldOpen{"ReaderSharingEverything", GENERIC_READ, kShareAll, true},
                    HeldOpen{"WriterSharingEverything", GENERIC_READ | GENERIC_WRITE, kShareAll,
                             true},
                    HeldOpen{"ReaderSharingReadAndWrite", GENERIC_READ,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, false},
                    HeldOpen{"ReaderSharingRead", GENERIC_READ, FILE_SHARE_READ, false},
                    HeldOpen{"ReaderSharingNothing", GENERIC_READ, 0, false}),
    [](const testing::TestParamInfo<HeldOpen>& row) { return row.param.name; });

// A shortcut is a file that Explorer follows, not a link the file system
// follows (Qt's isSymLink() counts it as one): saving under its name
// replaces the shortcut, and the file it points to keeps its bytes.
TEST(WriteReportFile, ShortcutIsReplacedNotFollowed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("Ziel.txt"));
    WriteFile(target, "alt");
    const QString shortcut = dir.filePath(QStringLiteral("Bericht.lnk"));
    ASSERT_TRUE(QFile::link(target, shortcut)); // a .lnk shortcut on Windows
    ASSERT_TRUE(QFileInfo(shortcut).isSymLink());
    ASSERT_FALSE(QFileInfo(shortcut).isSymbolicLink());

    const std::string message = SaveMessage(shortcut);
    EXPECT_EQ(message, "");
    EXPECT_EQ(ReadAll(shortcut), kZeroReport);
    EXPECT_EQ(ReadAll(target), "alt");
}

// Device names stand in every folder; writing to one must never leave a
// file of that name (nor a temporary one) behind. Which names are devices
// changed between Windows versions (Windows 11 no longer takes "nul.txt"
// for NUL), so each row asks the running system, as the save does; a name
// the system takes as a file is saved as one.
struct DeviceTarget {
    const char* name;
    const char* file;
    bool present; // as a device, it exists and takes the report
};

bool SystemTakesForADevice(const QString& path)
{
    wchar_t full[MAX_PATH] = {};
    const DWORD length = ::GetFullPathNameW(WindowsPath(path).c_str(), MAX_PATH, full, nullptr);
    return length > 0 && length < MAX_PATH && std::wstring_view(full).starts_with(L"\\\\.\\");
}

class WriteReportFileToDevice : public testing::TestWithParam<DeviceTarget>
{
};

TEST_P(WriteReportFileToDevice, IsNeverReplacedByAFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = QString::fromLatin1(GetParam().file);
    const QString path = dir.filePath(file);
    const bool device = SystemTakesForADevice(path);
    const std::string message = SaveMessage(path);
    const QStringList left =
        QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    if (!device) {
        EXPECT_EQ(message, "");
        EXPECT_EQ(left, QStringList{file});
        EXPECT_EQ(ReadAll(path), kZeroReport);
        return;
    }
    if (GetParam().present)
        EXPECT_EQ(message, "");
    else
        EXPECT_TRUE(message.starts_with("Cannot create file \"" + Native(path) + "\". "))
            << message;
    EXPECT_EQ(left, QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Names, WriteReportFileToDevice,
    testing::Values(DeviceTarget{"Nul", "NUL", true},
                    DeviceTarget{"NulWithExtension", "nul.txt", true},
                    DeviceTarget{"MissingPrinterPort", "LPT9", false},
                    DeviceTarget{"MissingPortWithExtension", "lpt8.log", false}),
    [](const testing::TestParamInfo<DeviceTarget>& row) { return row.param.name; });

// Past MAX_PATH as a whole, each name short: saved, as reportfile.h says
// (the save writes through \\?\ names).
TEST(WriteReportFile, PathLongerThanMaxPathIsSaved)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString folder = dir.path();
    while (folder.size() <= MAX_PATH)
        folder += QStringLiteral("/") + QString(60, QLatin1Char('a'));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/Velmora_Verbrauch.txt");

    const std::string message = SaveMessage(path);
    EXPECT_EQ(message, "");
    EXPECT_EQ(ReadAll(path), kZeroReport);
}

// A name longer than a folder entry may be: an error, and no file, whole or
// partial.
TEST(WriteReportFile, NameLongerThanTheSystemTakesIsAnError)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QString(300, QLatin1Char('a')) + QStringLiteral(".txt"));
    const std::string message = SaveMessage(path);
    EXPECT_TRUE(message.starts_with("Cannot create file \"" + Native(path) + "\". ")) << message;
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// Names as Windows means them. Win32 drops trailing blanks and dots of a
// name, so "Bericht " is the file Explorer shows as "Bericht"; the save
// resolves the name that way before it writes through \\?\ names, which
// take a name literally. The temporary file is short, so a name as long as
// the folder takes is saved too. Each row: the path as chosen, made in the
// test's folder, and the one file that must hold the report afterwards
// (empty: no file at all).
struct WindowsName {
    const char* name;
    std::function<QString(const QDir&)> chosen;
    std::function<QString(const QDir&)> savedAs;
    bool fails; // "Cannot create file"
};

// Every file below folder.
QStringList FilesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

// A folder of 60-character names below folder, past MAX_PATH as a whole.
QString DeepFolder(const QDir& folder)
{
    QString deep = folder.path();
    while (deep.size() <= MAX_PATH)
        deep += QStringLiteral("/") + QString(60, QLatin1Char('b'));
    return deep;
}

QString In(const QDir& folder, const char* name)
{
    return folder.filePath(QString::fromUtf8(name));
}

// 255 characters, as many as NTFS takes for one name.
const QString kLongestName = QString(251, QLatin1Char('a')) + QStringLiteral(".txt");

class WriteReportFileNamed : public testing::TestWithParam<WindowsName>
{
};

TEST_P(WriteReportFileNamed, IsSavedAsWindowsMeansIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir folder(dir.path());
    const QString path = GetParam().chosen(folder);
    const QString savedAs = GetParam().savedAs(folder);

    const std::string message = SaveMessage(path);

    if (GetParam().fails)
        EXPECT_TRUE(message.starts_with("Cannot create file \"")) << message;
    else
        EXPECT_EQ(message, "");
    if (!savedAs.isEmpty()) {
        EXPECT_EQ(ReadAll(savedAs), kZeroReport);
    }
    // Nothing else: no file under the name as typed, no temporary file.
    EXPECT_EQ(FilesBelow(dir.path()), savedAs.isEmpty() ? QStringList() : QStringList{savedAs});
}

INSTANTIATE_TEST_SUITE_P(
    Names, WriteReportFileNamed,
    testing::Values(
        WindowsName{"TrailingBlank", [](const QDir& d) { return In(d, "Bericht "); },
                    [](const QDir& d) { return In(d, "Bericht"); }, false},
        WindowsName{"TrailingDot", [](const QDir& d) { return In(d, "Bericht."); },
                    [](const QDir& d) { return In(d, "Bericht"); }, false},
        WindowsName{"TrailingBlanksAndDots", [](const QDir& d) { return In(d, "Bericht. . "); },
                    [](const QDir& d) { return In(d, "Bericht"); }, false},
        WindowsName{"TrailingBlankReplacesTheFile",
                    [](const QDir& d) {
                        WriteFile(In(d, "Bericht.txt"), "alt");
                        return In(d, "Bericht.txt ");
                    },
                    [](const QDir& d) { return In(d, "Bericht.txt"); }, false},
        WindowsName{"Name255Characters", [](const QDir& d) { return d.filePath(kLongestName); },
                    [](const QDir& d) { return d.filePath(kLongestName); }, false},
        WindowsName{"PathOver260Characters",
                    [](const QDir& d) {
                        QDir().mkpath(DeepFolder(d));
                        return DeepFolder(d) + QStringLiteral("/Bericht. ");
                    },
                    [](const QDir& d) { return DeepFolder(d) + QStringLiteral("/Bericht"); },
                    false},
        WindowsName{"DeviceNameWithTrailingBlank", [](const QDir& d) { return In(d, "NUL "); },
                    [](const QDir&) { return QString(); }, false},
        WindowsName{"OnlyDots", [](const QDir& d) { return In(d, "..."); },
                    [](const QDir&) { return QString(); }, true}),
    [](const testing::TestParamInfo<WindowsName>& row) { return row.param.name; });

// A scanner or indexer opens the old report the moment the new one appears
// beside it and holds it for a moment, sharing everything. Windows renames
// over it at once (POSIX semantics); where there is no such rename (wine,
// FAT) the failure is logged and the classic rename waits for the scanner.
TEST(WriteReportFile, ScannerHoldingTheOldFileForAMomentIsWaitedFor)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Velmora_Verbrauch.txt"));
    WriteFile(path, "alt");
    const HANDLE held = ::CreateFileW(WindowsPath(path).c_str(), GENERIC_READ, kShareAll, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE) << ::GetLastError();
    // Let go 50 ms after the new file has appeared.
    const std::wstring newFiles = WindowsPath(dir.filePath(QStringLiteral("*.tmp")));
    std::thread scanner([&] {
        for (const ULONGLONG until = ::GetTickCount64() + 30000; ::GetTickCount64() < until;) {
            WIN32_FIND_DATAW found;
            const HANDLE search = ::FindFirstFileW(newFiles.c_str(), &found);
            if (search != INVALID_HANDLE_VALUE) {
                ::FindClose(search);
                break;
            }
            ::Sleep(1);
        }
        ::Sleep(50);
        ::CloseHandle(held);
    });
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { logged << text; });
    const std::string message = SaveMessage(path);
    qInstallMessageHandler(previous);
    scanner.join();

    EXPECT_EQ(message, "");
    EXPECT_EQ(ReadAll(path), kZeroReport);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{QStringLiteral("Velmora_Verbrauch.txt")});
    const qsizetype posixFailures = logged.filter(QStringLiteral("POSIX semantics failed")).size();
    EXPECT_EQ(posixFailures, RunsUnderWine() ? 1 : 0)
        << logged.join(QLatin1Char('\n')).toStdString();
}

// Every form of path Windows takes, chosen for a folder that holds an old
// report longer than the new one: either the whole report replaces it, as
// for an ordinary path, or "Cannot create file" with the system's text and
// nothing changed; a device gets the bytes and no file appears. Each row
// makes the path from the folder's native path (C:\...\tmp) and hands it
// over natively; the dialog hands the same path with Qt's separators and
// without the long-path prefix, which is what the save makes of any path.
enum class FormOutcome { Saved, Refused, Device };

struct PathForm {
    const char* name;
    std::function<std::wstring(const std::wstring& folder)> chosen;
    FormOutcome outcome;
    DWORD refusal = 0;       // the code whose text the refusal gives; 0: any
    bool needsShare = false; // \\localhost\<drive>$ must reach the folder
};

// Other bytes from the first on, so that a write into the old file shows.
std::string LongerOldReport()
{
    std::string bytes;
    while (bytes.size() <= 2 * kZeroReport.size())
        bytes += "Alter Bericht\r\n";
    return bytes;
}
const std::string kLongerOldReport = LongerOldReport();

// What a file holds, in words, so that a failure does not print 5 KB.
std::string Holding(const QString& path)
{
    const std::string bytes = ReadAll(path);
    if (bytes == kZeroReport)
        return "the report";
    if (bytes == kLongerOldReport)
        return "the old report";
    if (bytes.starts_with(kZeroReport))
        return "the report, then " + std::to_string(bytes.size() - kZeroReport.size()) +
               " bytes of the old one";
    return std::to_string(bytes.size()) + " other bytes";
}

// The folder without its drive ("\users\...\tmp") and its drive letter.
std::wstring Rooted(const std::wstring& folder)
{
    return folder.substr(2);
}

std::wstring Drive(const std::wstring& folder)
{
    return folder.substr(0, 1);
}

// The folder through the administrative share of its drive.
std::wstring Share(const std::wstring& folder)
{
    return L"\\\\localhost\\" + Drive(folder) + L"$" + Rooted(folder);
}

class WriteReportFileForm : public testing::TestWithParam<PathForm>
{
};

TEST_P(WriteReportFileForm, IsAWholeSaveOrAClearRefusal)
{
    const PathForm& form = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString report = dir.filePath(QStringLiteral("Bericht.txt"));
    WriteFile(report, QByteArray::fromStdString(kLongerOldReport));
    const std::wstring folder = WindowsPath(dir.path());
    if (form.needsShare &&
        ::GetFileAttributesW((Share(folder) + L"\\").c_str()) == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "no share reaches the folder here: "
                     << QString::fromStdWString(Share(folder)).toStdString()
                     << " (Windows' administrative share; under wine the prefix's "
                        "dosdevices/unc, as scripts/windows-test.sh makes it)";
    const QString chosen = QString::fromStdWString(form.chosen(folder));

    const QString before = QDir::currentPath();
    QDir::setCurrent(dir.path());
    const std::string message = SaveMessage(chosen);
    QDir::setCurrent(before);

    const std::string refused = "Cannot create file \"" + Native(chosen) + "\". ";
    switch (form.outcome) {
    case FormOutcome::Saved:
        EXPECT_EQ(message, "");
        EXPECT_EQ(Holding(report), "the report");
        break;
    case FormOutcome::Device:
        EXPECT_EQ(message, "");
        EXPECT_EQ(Holding(report), "the old report");
        break;
    case FormOutcome::Refused:
        if (form.refusal)
            EXPECT_EQ(message, refused + SystemErrorText(static_cast<int>(form.refusal)));
        else
            EXPECT_TRUE(message.starts_with(refused)) << message;
        EXPECT_EQ(Holding(report), "the old report");
        break;
    }
    // Nothing else: no file under another name, no temporary file.
    EXPECT_EQ(FilesBelow(dir.path()), QStringList{report});
}

INSTANTIATE_TEST_SUITE_P(
    Forms, WriteReportFileForm,
    testing::Values(
        PathForm{"DrivePath", [](const std::wstring& f) { return f + L"\\Bericht.txt"; },
                 FormOutcome::Saved},
        PathForm{"TrailingBlank", [](const std::wstring& f) { return f + L"\\Bericht.txt "; },
                 FormOutcome::Saved},
        PathForm{"LongPrefix",
                 [](const std::wstring& f) { return L"\\\\?\\" + f + L"\\Bericht.txt"; },
                 FormOutcome::Saved},
        // Not taken literally (as Qt drops the prefix for the dialog's paths):
        // the file Explorer shows, not one it cannot open.
        PathForm{"LongPrefixTrailingDot",
                 [](const std::wstring& f) { return L"\\\\?\\" + f + L"\\Bericht.txt."; },
                 FormOutcome::Saved},
        PathForm{"LongPrefixUnc",
                 [](const std::wstring& f) {
                     return L"\\\\?\\UNC\\" + Share(f).substr(2) + L"\\Bericht.txt";
                 },
                 FormOutcome::Saved, 0, true},
        // Qt's separator conversion knows only "UNC" in capitals.
        PathForm{"LongPrefixUncLowerCase",
                 [](const std::wstring& f) {
                     return L"\\\\?\\unc\\" + Share(f).substr(2) + L"\\Bericht.txt";
                 },
                 FormOutcome::Saved, 0, true},
        PathForm{"DeviceNamespace",
                 [](const std::wstring& f) { return L"\\\\.\\" + f + L"\\Bericht.txt"; },
                 FormOutcome::Saved},
        // Resolved as Win32 resolves names: ".." and the trailing dot go.
        PathForm{
            "DeviceNamespaceResolved",
            [](const std::wstring& f) { return L"\\\\.\\" + f + L"\\fehlt\\..\\Bericht.txt."; },
            FormOutcome::Saved},
        PathForm{"Unc", [](const std::wstring& f) { return Share(f) + L"\\Bericht.txt"; },
                 FormOutcome::Saved, 0, true},
        PathForm{"UncMissingShare",
                 [](const std::wstring&) {
                     return std::wstring(L"\\\\localhost\\velmora-fehlt$\\Bericht.txt");
                 },
                 FormOutcome::Refused, ERROR_PATH_NOT_FOUND},
        // The working folder is the test's folder.
        PathForm{"DriveRelative", [](const std::wstring& f) { return Drive(f) + L":Bericht.txt"; },
                 FormOutcome::Saved},
        PathForm{"Rooted", [](const std::wstring& f) { return Rooted(f) + L"\\Bericht.txt"; },
                 FormOutcome::Saved},
        PathForm{"DeviceNamespaceNul",
                 [](const std::wstring&) { return std::wstring(L"\\\\.\\NUL"); },
                 FormOutcome::Device},
        PathForm{"LongPrefixNul", [](const std::wstring&) { return std::wstring(L"\\\\?\\NUL"); },
                 FormOutcome::Device},
        PathForm{"DeviceNamespaceMissingPort",
                 [](const std::wstring&) { return std::wstring(L"\\\\.\\LPT9"); },
                 FormOutcome::Refused},
        // Neither a file on a drive or a share nor a device name: never opened.
        PathForm{"VolumeGuidPath",
                 [](const std::wstring&) {
                     return std::wstring(
                         L"\\\\?\\Volume{00000000-0000-0000-0000-000000000000}\\Bericht.txt");
                 },
                 FormOutcome::Refused, ERROR_INVALID_NAME}),
    [](const testing::TestParamInfo<PathForm>& row) { return row.param.name; });

#endif

} // namespace
