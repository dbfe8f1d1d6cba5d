#pragma once

#include <QApplication>
#include <QString>

#include <exception>
#include <utility>

// The application object: reads the decimal separator from the system locale
// (at start and on every locale change) and is the one place where a failed
// command is shown to the user.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    // The program file's name up to its first dot, first character kept,
    // every further letter in lower case ("VELMORA.EXE" -> "Velmora").
    static QString title();
    // A message as the error box shows it: a "." is added when the last
    // character sorts after ".".
    static QString boxText(const QString& message);

    // Shows the error box for a failed command (modal, OK only) and gives the
    // focus back to the window that was active.
    static void showError(const QString& message);

    // Runs one command; anything it throws ends up in the error box. Every
    // button handler goes through here, so no exception reaches Qt's event
    // loop.
    template <typename Command> static void runCommand(Command&& command)
    {
        try {
            std::forward<Command>(command)();
        } catch (const std::exception& e) {
            showError(QString::fromUtf8(e.what()));
        }
    }

    // Reads the first character of the system locale's decimal point into
    // the core; "." when it cannot be read.
    static void updateDecimalSeparator();

    bool notify(QObject* receiver, QEvent* event) override;

protected:
    bool event(QEvent* event) override;
};
