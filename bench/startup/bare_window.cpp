// A bare Qt Widgets program with a given number of widgets of each kind on a
// tab widget in a 1041 x 621 window: the yardstick for the program's start-up.
// Arguments as widget_census prints them. No style, fonts, artwork or tables.

#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMap<QString, int> count;
    for (const QString& arg : app.arguments().mid(1))
        count[arg.section(QLatin1Char('='), 0, 0)] = arg.section(QLatin1Char('='), 1).toInt();

    QWidget window;
    window.setFixedSize(1041, 621);
    auto* tabs = new QTabWidget(&window);
    tabs->setGeometry(0, 0, 1041, 621);
    QWidget* first = nullptr;
    for (int i = 0; i < qMax(1, count.value(QStringLiteral("pages"))); ++i) {
        auto* page = new QWidget;
        tabs->addTab(page, QStringLiteral("Seite %1").arg(i + 1));
        if (!first)
            first = page;
    }

    // Absolute positions on a grid of cells, as the program has no layouts.
    int cell = 0;
    const auto place = [&cell](QWidget* widget, int width, int height) {
        widget->setGeometry(8 + (cell / 24) * 110, 8 + (cell % 24) * 24, width, height);
        ++cell;
    };
    for (int i = 0; i < count.value(QStringLiteral("frames")); ++i) {
        auto* frame = new QFrame(first);
        frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
        place(frame, 100, 20);
    }
    for (int i = 0; i < count.value(QStringLiteral("groups")); ++i)
        place(new QGroupBox(QStringLiteral(" Gruppe %1 ").arg(i), first), 100, 22);
    for (int i = 0; i < count.value(QStringLiteral("radios")); ++i)
        place(new QRadioButton(QStringLiteral("Wahl %1").arg(i), first), 100, 20);
    for (int i = 0; i < count.value(QStringLiteral("edits")); ++i)
        place(new QLineEdit(QStringLiteral("0"), first), 100, 21);
    for (int i = 0; i < count.value(QStringLiteral("buttons")); ++i)
        place(new QPushButton(QStringLiteral("Knopf %1").arg(i), first), 100, 22);
    for (int i = 0;
         i < count.value(QStringLiteral("labels")) + count.value(QStringLiteral("pictures")); ++i)
        place(new QLabel(QStringLiteral("Text %1").arg(i), first), 100, 14);

    window.show();
    return app.exec();
}
