#pragma once

#include <QFont>
#include <QPalette>

class QCoreApplication;

// What the program takes from the desktop and what it does not.
//
// Taken: the language of Qt's own dialogs (file and print dialogs, box
// buttons) follows the system locale; the program's own texts are German
// whatever the locale.
// Not taken: colours. The windows keep one light palette on every desktop,
// because the artwork's grey grounds, the raised panels and the group frames
// were drawn for it; a dark desktop scheme would leave the markers and frames
// without contrast.

// Loads Qt's translation for the system locale's UI languages from Qt's
// translations folder and installs it in app. Returns false when none fits
// (English needs none).
bool InstallQtTranslation(QCoreApplication& app);

// Fusion's light palette, fixed: the platform theme cannot darken it.
QPalette LightPalette();

// family at pointSize; where the family is not installed, or only as a bitmap
// face, its first installed scalable substitute (QFont::insertSubstitution)
// by name, as Qt would pick it.
QFont LayoutFont(const QString& family, int pointSize);
