/*
 * Takes the symbol from Qt at each call; the callback is dropped.
 */
#include "regionalsettings.h"

#include <QLocale>

QString UserDecimalSymbol()
{
    return QLocale::system().decimalPoint();
}

void WatchRegionalSettings(QCoreApplication&, void (*)()) {}
