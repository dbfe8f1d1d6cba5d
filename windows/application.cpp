/*
 * Turns exceptions escaping event handlers into a modal error box and passes the system's decimal
 * separator to the core. notify catches them and calls showError, which words the box through
 * title and boxText. The constructor and event both run updateDecimalSeparator.
 */
#include "application.h"

#include "numbertext.h"

#include <QEvent>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    updateDecimalSeparator();
}

QString Application::title()
{
    QString name = QFileInfo(applicationFilePath()).fileName();
    if (name.isEmpty() && arguments().size() > 0)
        name = QFileInfo(arguments().constFirst()).fileName();
    name = name.section(QLatin1Char('.'), 0, 0);
    if (name.isEmpty())
        return name;
    return name.left(1) + name.mid(1).toLower();
}

QString Application::boxText(const QString& message)
{
    // '!' sorts before '.', so "Failed!" stays as it is while "Failed" gains a dot.
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void Application::showError(const QString& message)
{
    // exec runs a nested event loop in which this window may be destroyed; the QPointer then reads
    // null and the refocus is skipped.
    QPointer<QWidget> active = activeWindow();
    QMessageBox box(QMessageBox::Critical, title(), boxText(message), QMessageBox::Ok, active);
    box.exec();
    if (active) {
        active->activateWindow();
        active->raise();
    }
}

void Application::updateDecimalSeparator()
{
    const QString point = QLocale::system().decimalPoint();
    // toUcs4 joins a surrogate pair into one code point; an empty string yields '.'.
    velmora::SetDecimalSeparator(static_cast<char32_t>(point.toUcs4().value(0, '.')));
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    // Safety net only: commands catch in runCommand. Anything that still
    // escapes an event handler is shown rather than ending the program.
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
    }
    return false;
}

bool Application::event(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange)
        updateDecimalSeparator();
    return QApplication::event(event);
}
