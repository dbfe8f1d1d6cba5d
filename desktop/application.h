#pragma once

#include "errors.h"

#include <QApplication>
#include <QString>

#include <exception>
#include <utility>

// The application object. It fixes the look that the window geometry was
// drawn for (Fusion style, the named fonts or their metric-compatible
// substitutes, the hint timing), keeps the core's decimal separator in step
// with the system locale and is the one place where a failed command is
// shown to the user.
class Application : public QApplication
{
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    // Tooltips: shown after the pointer rested this long, hidden after
    // kHintDisplayMs; while one is shown the next appears at once.
    static constexpr int kHintWakeUpMs = 500;
    static constexpr int kHintDisplayMs = 2500;

    // The program file's name up to its first dot, first character kept,
    // every further letter in lower case ("VELMORA.EXE" -> "Velmora").
    static QString title();
    static QString titleFromFileName(const QString& fileName);
    // A message as the error box shows it (velmora::ErrorBoxText).
    static QString boxText(const QString& message);

    // Shows the error box for a failed command (modal, OK only) and gives the
    // focus back to the window that was active.
    static void showError(const QString& message);
    // The whole message of an error, NULs of an entry included.
    static QString errorText(const velmora::Error& error);

    // velmora::kInternalErrorText, for anything else a command throws.
    static const QString kInternalErrorText;

    // Shows the exception being handled; call it from a catch block.
    static void showCaughtException();

    // Runs one command; anything it throws ends up in the error box. Every
    // button handler goes through here, so no exception reaches Qt's event
    // loop.
    template <typename Command> static void runCommand(Command&& command)
    {
        try {
            std::forward<Command>(command)();
        } catch (...) {
            showCaughtException();
        }
    }

    // Reads the first character of the system locale's decimal point into
    // the core; "." when it cannot be read. Runs at start and whenever the
    // system reports changed regional settings (on Windows read from the
    // user's settings directly).
    static void updateDecimalSeparator();

    // Makes `widget` show its toolTip() with the timing above (Qt's own
    // tooltips stay up for seconds per character). Works for disabled
    // widgets too.
    static void installHint(QWidget* widget);

    bool notify(QObject* receiver, QEvent* event) override;

protected:
    bool event(QEvent* event) override;
};
