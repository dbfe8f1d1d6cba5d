// Windows' own save dialog (the common item dialog, IFileSaveDialog), opened
// directly rather than through Qt: Qt's native path always adds
// FOS_NOREADONLYRETURN and FOS_PATHMUSTEXIST, which would refuse a read-only
// file or a missing folder inside the dialog instead of letting the save
// answer "Cannot create file".

#include "savedialog.h"

#include "errors.h"
#include "systemerror.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>
#include <QtGlobal>

#include <string>

#include <shobjidl.h>
#include <windows.h>

namespace velmora
{

namespace
{

// Releases a COM interface when it goes.
template <typename T> class ComPtr
{
public:
    ComPtr() = default;
    ~ComPtr()
    {
        if (p_)
            p_->Release();
    }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    T* operator->() const { return p_; }
    T* get() const { return p_; }
    T** put() { return &p_; }

private:
    T* p_ = nullptr;
};

// The dialog runs on this, the program's own, thread, which needs COM in a
// single-threaded apartment; Qt has usually entered one already (then this
// only counts up and down).
class ComApartment
{
public:
    ComApartment() : result_(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComApartment()
    {
        if (SUCCEEDED(result_))
            ::CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    HRESULT result_;
};

[[noreturn]] void ThrowDialogFailure(const char* step, HRESULT result)
{
    const std::string text = SystemErrorText(static_cast<int>(result));
    qWarning("The save dialog failed at %s: 0x%08lx %s", step, static_cast<unsigned long>(result),
             text.c_str());
    throw Error(text.empty() ? "System Error.  Code: " + std::to_string(result) + "." : text);
}

void Check(const char* step, HRESULT result)
{
    if (FAILED(result))
        ThrowDialogFailure(step, result);
}

std::wstring Native(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

} // namespace

struct SaveDialog::Private {
    QWidget* parent;
};

SaveDialog::SaveDialog(QWidget* parent) : d_(std::make_unique<Private>(Private{parent})) {}

SaveDialog::~SaveDialog() = default;

std::optional<QString> SaveDialog::ask(const QString& path)
{
    const ComApartment apartment;
    ComPtr<IFileSaveDialog> dialog;
    Check("CoCreateInstance", ::CoCreateInstance(CLSID_FileSaveDialog, nullptr,
                                                 CLSCTX_INPROC_SERVER, IID_PPV_ARGS(dialog.put())));

    // Windows' defaults for saving are FOS_OVERWRITEPROMPT,
    // FOS_NOREADONLYRETURN, FOS_PATHMUSTEXIST and FOS_NOCHANGEDIR: the first
    // three go, and only file system paths are taken (no library, no
    // phone, nothing a path cannot name).
    FILEOPENDIALOGOPTIONS options = 0;
    Check("GetOptions", dialog->GetOptions(&options));
    options &= ~(FOS_OVERWRITEPROMPT | FOS_NOREADONLYRETURN | FOS_PATHMUSTEXIST);
    options |= FOS_FORCEFILESYSTEM;
    Check("SetOptions", dialog->SetOptions(options));
    // No SetFileTypes, no SetDefaultExtension: a name is taken as typed. No
    // SetTitle: the system's own.

    // The last path: its folder and its name. A folder that has gone since
    // cannot be opened; then the whole path stands in the name field, so
    // that Save as the dialog opens asks for that path again and the save
    // answers "Cannot create file", as elsewhere.
    const QFileInfo chosen(path);
    QString name = chosen.fileName();
    if (chosen.isAbsolute()) {
        ComPtr<IShellItem> folder;
        if (SUCCEEDED(::SHCreateItemFromParsingName(Native(chosen.absolutePath()).c_str(), nullptr,
                                                    IID_PPV_ARGS(folder.put()))))
            Check("SetFolder", dialog->SetFolder(folder.get()));
        else
            name = QDir::toNativeSeparators(chosen.absoluteFilePath());
    }
    Check("SetFileName", dialog->SetFileName(name.toStdWString().c_str()));

    // The owner is disabled while the dialog is open.
    HWND owner = d_->parent ? reinterpret_cast<HWND>(d_->parent->window()->winId()) : nullptr;
    const HRESULT shown = dialog->Show(owner);
    if (shown == HRESULT_FROM_WIN32(ERROR_CANCELLED))
        return std::nullopt;
    Check("Show", shown);

    ComPtr<IShellItem> result;
    Check("GetResult", dialog->GetResult(result.put()));
    wchar_t* chosenPath = nullptr;
    Check("GetDisplayName", result->GetDisplayName(SIGDN_FILESYSPATH, &chosenPath));
    const QString full = QDir::fromNativeSeparators(QString::fromWCharArray(chosenPath));
    ::CoTaskMemFree(chosenPath);
    return full;
}

} // namespace velmora
