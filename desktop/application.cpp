#include "application.h"

#include "accessibility.h"
#include "artwork.h"
#include "look.h"
#include "numbertext.h"
#include "regionalsettings.h"
#include "uitexts.h"

#include <QEvent>
#include <QFileInfo>
#include <QHelpEvent>
#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolTip>

#include <qdrawutil.h>
#include <string>

namespace
{

// Fusion everywhere, so the look does not depend on the desktop. Two things
// differ: the tooltip timing, and group boxes, whose caption sits on the
// frame line as the layout expects (rows start 20 px below the box's top;
// the blanks around a caption keep the line off its text). The common
// style's group box does that, with Fusion's frame and colours.
class VelmoraStyle : public QProxyStyle
{
public:
    VelmoraStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override
    {
        if (control == CC_GroupBox)
            QCommonStyle::drawComplexControl(control, option, painter, widget);
        else
            QProxyStyle::drawComplexControl(control, option, painter, widget);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        // Fusion's own group box frame leaves room for a caption above it.
        if (element == PE_FrameGroupBox)
            qDrawShadeRect(painter, option->rect, option->palette, true, 1, 0);
        else
            QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override
    {
        // Close to Windows' gap between a radio button and its text: three
        // items share 241 px on the tax page, and "dunkelgrün" needs all of
        // its 77 px with Fusion's default 6.
        if (metric == PM_RadioButtonLabelSpacing)
            return 3;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                         SubControl subControl, const QWidget* widget) const override
    {
        if (control == CC_GroupBox)
            return QCommonStyle::subControlRect(control, option, subControl, widget);
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        switch (hint) {
        case SH_ToolTip_WakeUpDelay:
            return Application::kHintWakeUpMs;
        case SH_ToolTip_FallAsleepDelay:
            // While this runs after a tip was shown, the next one comes at once.
            return Application::kHintDisplayMs;
        case SH_GroupBox_TextLabelVerticalAlignment:
            return Qt::AlignVCenter;
        default:
            return QProxyStyle::styleHint(hint, option, widget, returnData);
        }
    }
};

// Shows a widget's toolTip() for kHintDisplayMs instead of Qt's
// length-dependent time. Qt hands the ToolTip event to disabled widgets as
// well, so a disabled button keeps its hint.
class HintFilter : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->toolTip().isEmpty())
            return false;
        const auto* help = static_cast<QHelpEvent*>(event);
        QToolTip::showText(help->globalPos(), widget->toolTip(), widget, QRect(),
                           Application::kHintDisplayMs);
        return true;
    }
};

HintFilter* hintFilter()
{
    static QPointer<HintFilter> filter;
    if (!filter)
        filter = new HintFilter(qApp);
    return filter;
}

// The family and size every window and control is laid out in (11 pixels
// high at 96 dpi). Set on the application alone; the windows inherit it.
const QString kLayoutFamily = QStringLiteral("MS Sans Serif");
constexpr int kLayoutPointSize = 8;

void registerFontSubstitutes()
{
    // The layout is given for these families. Where they are missing, use
    // metric-compatible fonts: on Windows the TrueType face made with MS Sans
    // Serif's metrics, since MS Sans Serif itself is a bitmap face that would
    // not scale to 125 % or 150 % (LayoutFont); on Debian the fonts it ships
    // (fonts-liberation2, fonts-comic-neue). Qt itself only substitutes when
    // the family is absent.
    QFont::insertSubstitutions(
        kLayoutFamily, {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans")});
    QFont::insertSubstitution(QStringLiteral("Comic Sans MS"), QStringLiteral("Comic Neue"));
    QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
}

// The sizes a window manager takes from the window; launchers and docks find
// the larger ones through the desktop file's hicolor icon. Every size given
// here is decoded and sent to the X server at start.
QIcon applicationIcon()
{
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64})
        icon.addPixmap(ReadPicture(QStringLiteral(":/artwork/app/velmora-%1.png").arg(size)));
    return icon;
}

} // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    WatchRegionalSettings(*this, &Application::updateDecimalSeparator);
    setStyle(new VelmoraStyle);
    // Not the style's standard palette: under a desktop theme Fusion takes
    // the desktop's colours from it. Every role is set, so a scheme change
    // while the program runs does not reach the windows either.
    setPalette(LightPalette());
    InstallQtTranslation(*this);
    InstallAccessibleInterfaces();
    registerFontSubstitutes();
    setFont(LayoutFont(kLayoutFamily, kLayoutPointSize));
    setWindowIcon(applicationIcon());
    setDesktopFileName(QStringLiteral("velmora"));
    updateDecimalSeparator();
}

QString Application::title()
{
    QString name = QFileInfo(applicationFilePath()).fileName();
    if (name.isEmpty() && !arguments().isEmpty())
        name = QFileInfo(arguments().constFirst()).fileName();
    return titleFromFileName(name);
}

QString Application::titleFromFileName(const QString& fileName)
{
    const QString name = fileName.section(QLatin1Char('.'), 0, 0);
    if (name.isEmpty())
        return name;
    return name.left(1) + name.mid(1).toLower();
}

QString Application::boxText(const QString& message)
{
    return QString::fromStdString(velmora::ErrorBoxText(message.toStdString()));
}

void Application::showError(const QString& message)
{
    QPointer<QWidget> active = activeWindow();
    QMessageBox box(QMessageBox::Critical, title(), boxText(message), QMessageBox::Ok, active);
    box.exec();
    if (active) {
        active->activateWindow();
        active->raise();
    }
}

const QString Application::kInternalErrorText = QString::fromUtf8(velmora::kInternalErrorText);

void Application::showCaughtException()
{
    std::string what = "unknown exception";
    try {
        throw;
    } catch (const velmora::Error& e) {
        showError(errorText(e));
        return;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    qCritical("Internal error: %s", what.c_str());
    showError(kInternalErrorText);
}

QString Application::errorText(const velmora::Error& error)
{
    const std::string& message = error.message();
    return QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size()));
}

void Application::updateDecimalSeparator()
{
    const QString point = UserDecimalSymbol();
    velmora::SetDecimalSeparator(static_cast<char32_t>(point.toUcs4().value(0, '.')));
}

void Application::installHint(QWidget* widget)
{
    widget->installEventFilter(hintFilter());
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    // Safety net only: commands catch in runCommand. Anything that still
    // escapes an event handler is shown rather than ending the program.
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        showCaughtException();
    }
    return false;
}

bool Application::event(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange)
        updateDecimalSeparator();
    return QApplication::event(event);
}
