/*
 * Reads the decimal symbol from Windows at each call and runs a callback on native setting-change
 * messages. One static filter holds one callback, so a later WatchRegionalSettings call replaces
 * the earlier one.
 */
#include "regionalsettings.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include <cwchar>
#include <windows.h>

QString UserDecimalSymbol()
{
    wchar_t buffer[8] = {};
    // The length counts the terminating null: a one-character symbol gives 2, and 0 means failure.
    const int length = ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, buffer, 8);
    return length > 1 ? QString::fromWCharArray(buffer, length - 1) : QString();
}

namespace
{

class RegionalSettingsWatch : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType == "windows_generic_MSG") {
            const MSG* msg = static_cast<const MSG*>(message);
            if (msg->message == WM_SETTINGCHANGE && msg->lParam != 0 &&
                std::wcscmp(reinterpret_cast<const wchar_t*>(msg->lParam), L"intl") == 0)
                onChange();
        }
        // False lets the message go on to its normal handling.
        return false;
    }

    void (*onChange)() = nullptr;
};

} // namespace

void WatchRegionalSettings(QCoreApplication& app, void (*onChange)())
{
    // One for the process; it outlives the application object.
    static RegionalSettingsWatch watch;
    watch.onChange = onChange;
    app.installNativeEventFilter(&watch);
}
