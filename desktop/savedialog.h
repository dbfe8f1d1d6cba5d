#pragma once

// The save dialog of "Datei speichern", one source per platform (chosen in
// CMake): savedialog_win.cpp opens Windows' own dialog directly,
// savedialog_unix.cpp shows Qt's file dialog elsewhere. Both take the
// report's settings: no file types, no extension added to a typed name, no
// question before replacing a file, a read-only file or a name in a missing
// folder let through (the save itself answers "Cannot create file"), file
// system paths only, the platform's own title, modal to the main window.

#include <QString>

#include <memory>
#include <optional>

class QWidget;

namespace velmora
{

class SaveDialog
{
public:
    // parent: the main window; null in tests that run without one.
    explicit SaveDialog(QWidget* parent);
    ~SaveDialog();
    SaveDialog(const SaveDialog&) = delete;
    SaveDialog& operator=(const SaveDialog&) = delete;

    // Shows the dialog opened at path: a full path opens its folder with its
    // name filled in, a bare name leaves the folder to the platform. Returns
    // the full path the user chose, or nothing when the user cancelled.
    // Throws Error with the system's text when the dialog itself fails.
    std::optional<QString> ask(const QString& path);

private:
    struct Private;
    std::unique_ptr<Private> d_;
};

} // namespace velmora
