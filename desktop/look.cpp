#include "look.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <algorithm>
#include <array>

bool InstallQtTranslation(QCoreApplication& app)
{
    auto* translator = new QTranslator(&app);
    // qtbase_de.qm for de_DE and de_AT alike; QTranslator walks the UI
    // languages and their shorter forms itself.
    if (!translator->load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

namespace
{

struct RoleColor {
    QPalette::ColorRole role;
    QRgb active; // also inactive
    QRgb disabled;
};

// Fusion's light scheme as Qt draws it without a desktop theme.
constexpr std::array<RoleColor, 21> kLightColors{{
    {QPalette::WindowText, 0xff000000, 0xffbebebe},
    {QPalette::Button, 0xffefefef, 0xffefefef},
    {QPalette::Light, 0xffffffff, 0xffffffff},
    {QPalette::Midlight, 0xffcacaca, 0xffcacaca},
    {QPalette::Dark, 0xff9f9f9f, 0xffbebebe},
    {QPalette::Mid, 0xffb8b8b8, 0xffb8b8b8},
    {QPalette::Text, 0xff000000, 0xffbebebe},
    {QPalette::BrightText, 0xffffffff, 0xffffffff},
    {QPalette::ButtonText, 0xff000000, 0xffbebebe},
    {QPalette::Base, 0xffffffff, 0xffefefef},
    {QPalette::Window, 0xffefefef, 0xffefefef},
    {QPalette::Shadow, 0xff767676, 0xffb1b1b1},
    {QPalette::Highlight, 0xff308cc6, 0xff919191},
    {QPalette::HighlightedText, 0xffffffff, 0xffffffff},
    {QPalette::Link, 0xff0000ff, 0xff0000ff},
    {QPalette::LinkVisited, 0xffff00ff, 0xffff00ff},
    {QPalette::AlternateBase, 0xfff7f7f7, 0xfff7f7f7},
    {QPalette::NoRole, 0xff000000, 0xff000000},
    {QPalette::ToolTipBase, 0xffffffdc, 0xffffffdc},
    {QPalette::ToolTipText, 0xff000000, 0xff000000},
    {QPalette::PlaceholderText, 0x80000000, 0x80000000},
}};

} // namespace

QPalette LightPalette()
{
    QPalette palette;
    for (const RoleColor& entry : kLightColors) {
        const QColor active = QColor::fromRgba(entry.active);
        palette.setColor(QPalette::Active, entry.role, active);
        palette.setColor(QPalette::Inactive, entry.role, active);
        palette.setColor(QPalette::Disabled, entry.role, QColor::fromRgba(entry.disabled));
    }
    return palette;
}

QFont LayoutFont(const QString& family, int pointSize)
{
    // Asked for a family that is not installed, Qt first has fontconfig sort
    // every installed font for fallbacks (about 1.5 ms a family here, paid
    // at start) and only then tries the substitutes: ask for those directly.
    // A family installed only as a bitmap face (MS Sans Serif on Windows)
    // has pixels for a few sizes: at 125 % or 150 % its text would be drawn
    // in another size's widths or blurred, so its substitute is taken too.
    if (!QFontDatabase::hasFamily(family) || !QFontDatabase::isSmoothlyScalable(family)) {
        const QStringList installed = QFontDatabase::families();
        for (const QString& substitute : QFont::substitutes(family)) {
            // Qt keeps substitutes in lower case; the database has the spelling.
            const auto found = std::find_if(
                installed.cbegin(), installed.cend(), [&substitute](const QString& name) {
                    return name.compare(substitute, Qt::CaseInsensitive) == 0;
                });
            if (found != installed.cend() && QFontDatabase::isSmoothlyScalable(*found))
                return QFont(*found, pointSize);
        }
    }
    return QFont(family, pointSize);
}
