#pragma once

// Answering the save dialog of "Datei speichern" in the window and report
// tests, whichever dialog the platform shows: Qt's file dialog
// (savedialoganswers_unix.cpp) or Windows' own (savedialoganswers_win.cpp),
// chosen in CMake like the dialogs themselves.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace testsupport
{

// The save dialog as a step sees it.
class SaveDialogControl
{
public:
    virtual ~SaveDialogControl() = default;
    virtual QString title() const = 0;
    // The file name field as the dialog opened.
    virtual QString fileName() const = 0;
    // Types the full path into the name field and presses Save; Qt's dialog
    // goes to the folder first and takes the name there.
    virtual void saveAs(const QString& path) = 0;
    // Presses Save as the dialog stands.
    virtual void pressSave() = 0;
    virtual void cancel() = 0;
};

using SaveStep = std::function<void(SaveDialogControl&)>;

// The name seen() gives the save dialog.
inline const QString kSaveDialogSeen = QStringLiteral("save dialog");

// While it lives, answers the save dialogs that open, one step each, in
// order; a save dialog without a step left is cancelled. Any other dialog
// that opens meanwhile (a question before replacing, a refusal inside the
// dialog) is noted and closed, so a test never hangs on it.
class SaveDialogAnswers
{
public:
    explicit SaveDialogAnswers(std::vector<SaveStep> steps);
    ~SaveDialogAnswers();
    SaveDialogAnswers(const SaveDialogAnswers&) = delete;
    SaveDialogAnswers& operator=(const SaveDialogAnswers&) = delete;

    // kSaveDialogSeen for each save dialog, the title and text of any other
    // dialog, in order.
    QStringList seen() const;
    int stepsLeft() const;
    // What went wrong while answering (a control not found, a dialog that
    // stayed open); empty when all went as the steps said.
    QStringList problems() const;

private:
    struct Private;
    std::unique_ptr<Private> d_;
};

} // namespace testsupport
