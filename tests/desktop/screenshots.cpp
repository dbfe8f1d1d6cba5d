// Renders the main window's two pages after the example calculation (12, 7,
// 5, 3 and 1 houses), its save dialog and the two secondary windows to PNG,
// for looking at the layout:
//     velmora_screenshots OUTPUT_DIR
// With --screen FILE it instead saves what the current display shows, to
// check the real window under Xvfb.

#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "application.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTextStream>
#include <QTimer>

#include <array>

namespace
{

bool save(QWidget& widget, const QDir& dir, const QString& name)
{
    const QString path = dir.filePath(name);
    if (!widget.grab().save(path)) {
        QTextStream(stderr) << "cannot write " << path << '\n';
        return false;
    }
    QTextStream(stdout) << path << '\n';
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    Application app(argc, argv);
    const QStringList args = app.arguments();

    if (args.size() == 3 && args[1] == QLatin1String("--screen")) {
        const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
        return screen.save(args[2]) ? 0 : 1;
    }
    if (args.size() != 2) {
        QTextStream(stderr) << "usage: velmora_screenshots OUTPUT_DIR | --screen FILE\n";
        return 2;
    }
    QDir dir(args[1]);
    if (!dir.mkpath(QStringLiteral("."))) {
        QTextStream(stderr) << "cannot create " << args[1] << '\n';
        return 1;
    }

    TForm1 form;
    form.show();
    QCoreApplication::processEvents();
    bool ok = save(form, dir, QStringLiteral("rechner-start.png"));

    constexpr std::array<const char*, 5> houses{"12", "7", "5", "3", "1"};
    for (int i = 0; i < 5; ++i)
        form.findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(i + 1))
            ->setText(QLatin1String(houses[i]));
    form.Button1->click();
    ok = save(form, dir, QStringLiteral("rechner.png")) && ok;

    form.PageControl1->setCurrentIndex(1);
    form.Button6->click();
    ok = save(form, dir, QStringLiteral("steuer-einnahmen.png")) && ok;

    // The save dialog of "Datei speichern", in the locale's language.
    QTimer dialogShot;
    dialogShot.setInterval(50);
    QObject::connect(&dialogShot, &QTimer::timeout, &form, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialogShot.stop();
            ok = save(*dialog, dir, QStringLiteral("speichern-dialog.png")) && ok;
            dialog->reject();
        }
    });
    dialogShot.start();
    form.Button2->click();

    TForm2 chains;
    chains.show();
    QCoreApplication::processEvents();
    ok = save(chains, dir, QStringLiteral("produktionsketten.png")) && ok;

    TForm3 expansion(form.sheet());
    for (QCheckBox* box : expansion.findChildren<QCheckBox*>())
        box->setChecked(true);
    expansion.show();
    expansion.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    QCoreApplication::processEvents();
    ok = save(expansion, dir, QStringLiteral("expansion.png")) && ok;
    return ok ? 0 : 1;
}
