// Windows' own save dialog, answered from a thread of the test's own: the
// dialog runs the program's thread in its modal loop, where nothing of the
// test's runs. The thread finds the process's dialogs (window class #32770)
// and works their controls with window messages, as a screen reader or an
// automation tool does.

#include "savedialoganswers.h"

#include <QDir>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include <windows.h>

namespace testsupport
{

namespace
{

using namespace std::chrono_literals;

// The file name field: an edit in the combo box cmb13 on Windows, the edit
// edt1 in wine's dialog.
constexpr int kNameComboId = 0x47c;
constexpr int kNameEditId = 0x480;

HWND NameField(HWND dialog)
{
    if (HWND combo = ::GetDlgItem(dialog, kNameComboId)) {
        if (HWND edit = ::FindWindowExW(combo, nullptr, L"Edit", nullptr))
            return edit;
        return combo;
    }
    return ::GetDlgItem(dialog, kNameEditId);
}

QString TextOf(HWND window)
{
    wchar_t text[1024] = {};
    DWORD_PTR copied = 0;
    ::SendMessageTimeoutW(window, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text),
                          SMTO_ABORTIFHUNG, 5000, &copied);
    return QString::fromWCharArray(text, static_cast<qsizetype>(copied));
}

// The text of a message box: its static controls.
QString BoxText(HWND dialog)
{
    QStringList texts;
    for (HWND child = ::FindWindowExW(dialog, nullptr, L"Static", nullptr); child;
         child = ::FindWindowExW(dialog, child, L"Static", nullptr)) {
        const QString text = TextOf(child);
        if (!text.isEmpty())
            texts << text;
    }
    return texts.join(QLatin1Char(' '));
}

void Press(HWND dialog, int id)
{
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

// The visible dialogs of this process.
std::vector<HWND> Dialogs()
{
    std::vector<HWND> found;
    ::EnumWindows(
        [](HWND window, LPARAM list) -> BOOL {
            DWORD process = 0;
            ::GetWindowThreadProcessId(window, &process);
            wchar_t name[16] = {};
            ::GetClassNameW(window, name, std::size(name));
            if (process == ::GetCurrentProcessId() && ::IsWindowVisible(window) &&
                std::wstring_view(name) == L"#32770")
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

class WindowsSaveDialog : public SaveDialogControl
{
public:
    WindowsSaveDialog(HWND dialog, HWND name) : dialog_(dialog), name_(name) {}

    QString title() const override { return TextOf(dialog_); }
    QString fileName() const override { return TextOf(name_); }
    void saveAs(const QString& path) override
    {
        const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
        DWORD_PTR ignored = 0;
        ::SendMessageTimeoutW(name_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(native.c_str()),
                              SMTO_ABORTIFHUNG, 5000, &ignored);
        pressSave();
    }
    void pressSave() override { Press(dialog_, IDOK); }
    void cancel() override { Press(dialog_, IDCANCEL); }

private:
    HWND dialog_;
    HWND name_;
};

} // namespace

struct SaveDialogAnswers::Private {
    std::vector<SaveStep> steps;
    std::atomic<std::size_t> next = 0;
    mutable std::mutex mutex;
    QStringList seen;
    QStringList problems;
    // The dialogs answered, and when; a save dialog still open long after
    // its step is cancelled, so a test never hangs on it.
    struct Answered {
        HWND window;
        std::chrono::steady_clock::time_point at;
        bool saveDialog;
    };
    std::vector<Answered> answered;
    std::atomic<bool> stop = false;
    std::thread thread;

    void note(QStringList& list, const QString& text)
    {
        const std::lock_guard lock(mutex);
        list << text;
    }

    void run()
    {
        while (!stop) {
            for (HWND dialog : Dialogs()) {
                if (std::none_of(answered.begin(), answered.end(),
                                 [dialog](const Answered& a) { return a.window == dialog; }))
                    answer(dialog);
            }
            const auto now = std::chrono::steady_clock::now();
            for (Answered& a : answered) {
                if (a.saveDialog && now - a.at > 30s && ::IsWindowEnabled(a.window)) {
                    note(problems, QStringLiteral("a step left the save dialog open"));
                    Press(a.window, IDCANCEL);
                    a.at = now;
                }
            }
            // Windows of dialogs that have gone may be reused.
            std::erase_if(answered, [](const Answered& a) {
                return !::IsWindow(a.window) || !::IsWindowVisible(a.window);
            });
            std::this_thread::sleep_for(20ms);
        }
    }

    void answer(HWND dialog)
    {
        // The dialog fills its fields while it opens: wait until it takes
        // input.
        for (int i = 0; i < 500 && !::IsWindowEnabled(dialog); ++i)
            std::this_thread::sleep_for(10ms);
        HWND name = NameField(dialog);
        answered.push_back({dialog, std::chrono::steady_clock::now(), name != nullptr});
        if (!name) {
            // A question or a refusal: "No" where it asks, else Cancel or OK.
            note(seen, TextOf(dialog) + QStringLiteral(": ") + BoxText(dialog));
            for (const int id : {IDNO, IDCANCEL, IDOK})
                Press(dialog, id);
            return;
        }
        note(seen, kSaveDialogSeen);
        WindowsSaveDialog control(dialog, name);
        const std::size_t step = next;
        if (step < steps.size()) {
            next = step + 1;
            steps[step](control);
        } else {
            control.cancel();
        }
    }
};

SaveDialogAnswers::SaveDialogAnswers(std::vector<SaveStep> steps) : d_(std::make_unique<Private>())
{
    d_->steps = std::move(steps);
    d_->thread = std::thread([this] { d_->run(); });
}

SaveDialogAnswers::~SaveDialogAnswers()
{
    d_->stop = true;
    d_->thread.join();
}

QStringList SaveDialogAnswers::seen() const
{
    const std::lock_guard lock(d_->mutex);
    return d_->seen;
}

int SaveDialogAnswers::stepsLeft() const
{
    return static_cast<int>(d_->steps.size() - d_->next);
}

QStringList SaveDialogAnswers::problems() const
{
    const std::lock_guard lock(d_->mutex);
    return d_->problems;
}

} // namespace testsupport
