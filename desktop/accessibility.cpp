#include "accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QGroupBox>
#include <QTabWidget>

#include <algorithm>

namespace
{

const char* const kDecorativeProperty = "velmoraDecorative";

// The widget's children as a reader should see them: without decorative
// ones and without separate windows.
QList<QWidget*> readableChildren(const QWidget* widget)
{
    QList<QWidget*> children;
    for (QObject* object : widget->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child && !child->isWindow() && !IsDecorative(child))
            children << child;
    }
    return children;
}

// A window, panel, page or group box of the program: Qt's generic widget
// interface, with the decorative children left out.
class Container : public QAccessibleWidget
{
public:
    Container(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    int childCount() const override { return static_cast<int>(readableChildren(widget()).size()); }

    QAccessibleInterface* child(int index) const override
    {
        const QList<QWidget*> children = readableChildren(widget());
        if (index < 0 || index >= children.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(children.at(index));
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child || !child->object() || !child->object()->isWidgetType())
            return -1;
        return static_cast<int>(
            readableChildren(widget()).indexOf(static_cast<QWidget*>(child->object())));
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            if (const auto* box = qobject_cast<const QGroupBox*>(widget()))
                return box->title().trimmed();
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::Role role() const override
    {
        const QAccessible::Role role = QAccessibleWidget::role();
        return role == QAccessible::Client && widget()->isWindow() ? QAccessible::Window : role;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // A page control hands its focus to the row of tabs (its focus
        // proxy); only the tabs report it.
        if (qobject_cast<const QTabWidget*>(widget()))
            state.focused = false;
        return state;
    }
};

// A result field: its caption as name, its number as text.
class ResultFieldInterface : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit ResultFieldInterface(ResultField* field)
        : QAccessibleWidget(field, QAccessible::StaticText)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return number();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        return state;
    }

    // QAccessibleTextInterface: the number, read-only, nothing selectable.
    void selection(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override
    {
        const QString all = number();
        startOffset = std::clamp(startOffset, 0, static_cast<int>(all.size()));
        endOffset = endOffset < 0
                        ? static_cast<int>(all.size())
                        : std::clamp(endOffset, startOffset, static_cast<int>(all.size()));
        return all.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(number().size()); }
    QRect characterRect(int offset) const override
    {
        const QString all = number();
        if (offset < 0 || offset >= all.size())
            return {};
        const QFontMetrics metrics = widget()->fontMetrics();
        const int left = metrics.horizontalAdvance(all.left(offset));
        const QRect local(left, 0, metrics.horizontalAdvance(all.at(offset)), widget()->height());
        return local.translated(widget()->mapToGlobal(QPoint(0, 0)));
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        const QString all = number();
        const int x = widget()->mapFromGlobal(point).x();
        const QFontMetrics metrics = widget()->fontMetrics();
        for (int i = 0; i < all.size(); ++i)
            if (x < metrics.horizontalAdvance(all.left(i + 1)))
                return i;
        return -1;
    }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return {};
    }

private:
    QString number() const { return static_cast<const QLabel*>(widget())->text(); }
};

QAccessibleInterface* factory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("ResultField"))
        return new ResultFieldInterface(static_cast<ResultField*>(widget));
    if (className == QLatin1String("TForm1") || className == QLatin1String("TForm2") ||
        className == QLatin1String("TForm3"))
        return new Container(widget, QAccessible::Window);
    if (className == QLatin1String("QTabWidget"))
        return new Container(widget, QAccessible::Pane);
    // Panels, pages and plain group boxes: the only containers that hold
    // decorative widgets. Checkable group boxes keep Qt's own interface.
    if (className == QLatin1String("QFrame"))
        return new Container(widget, QAccessible::Pane);
    if (className == QLatin1String("QGroupBox") && !static_cast<QGroupBox*>(widget)->isCheckable())
        return new Container(widget, QAccessible::Grouping);
    // Plain widgets (the pages, the scrolled clients) as Qt has them, only
    // filtered. Decided by class alone: a page is queried while it is still
    // being set up.
    if (className == QLatin1String("QWidget"))
        return new Container(widget, QAccessible::Client);
    return nullptr;
}

} // namespace

ResultField::ResultField(const QString& caption, QWidget* parent) : QLabel(nullptr)
{
    // Parented only now: an accessibility query made while QLabel was being
    // built would have met a plain label.
    setTextFormat(Qt::PlainText);
    setAccessibleName(caption);
    setParent(parent);
}

void ResultField::showResult(const QString& shown)
{
    const QString old = text();
    setText(shown);
    adjustSize();
    if (old != shown && QAccessible::isActive()) {
        QAccessibleTextUpdateEvent event(this, 0, old, shown);
        QAccessible::updateAccessibility(&event);
    }
}

void MarkDecorative(QWidget* widget)
{
    widget->setProperty(kDecorativeProperty, true);
}

bool IsDecorative(const QWidget* widget)
{
    return widget->property(kDecorativeProperty).toBool();
}

void InstallAccessibleInterfaces()
{
    static bool installed = false;
    if (!installed)
        QAccessible::installFactory(factory);
    installed = true;
}
