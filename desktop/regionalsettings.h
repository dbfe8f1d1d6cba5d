#pragma once

// The regional settings the number text depends on, as each system gives
// them. regionalsettings_unix.cpp and regionalsettings_win.cpp implement
// this (chosen in CMake).

#include <QString>

class QCoreApplication;

// The decimal symbol of the user's regional settings as they are now; empty
// when it cannot be read. Linux: Qt's system locale. Windows: the user's
// settings read directly, since Qt's system locale keeps what it read at
// start.
QString UserDecimalSymbol();

// Has onChange called when the user changes the regional settings and the
// system announces it where Qt does not pass it on: Windows sends
// WM_SETTINGCHANGE "intl" to every top-level window, which Qt 6.4 drops.
// Elsewhere nothing is installed: Qt's QEvent::LocaleChange carries it.
void WatchRegionalSettings(QCoreApplication& app, void (*onChange)());
