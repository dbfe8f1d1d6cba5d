// The main window for the screen-reader check (atspi_results.py): shows the
// window and waits. When the line "dump" arrives on stdin it prints every
// result field as "caption<TAB>text", then "end", and quits.

#include "Unit1.h"
#include "accessibility.h"
#include "application.h"

#include <QSocketNotifier>
#include <QTextStream>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    Application app(argc, argv);
    TForm1 form;
    form.show();

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &form, [&] {
        char line[64] = {};
        const bool gotLine = std::fgets(line, sizeof line, stdin) != nullptr;
        if (gotLine && QByteArray(line).trimmed() != "dump")
            return;
        QTextStream out(stdout);
        for (const ResultField* field : form.findChildren<ResultField*>())
            out << field->accessibleName() << '\t' << field->text() << '\n';
        out << "end\n";
        out.flush();
        QCoreApplication::quit();
    });
    return app.exec();
}
