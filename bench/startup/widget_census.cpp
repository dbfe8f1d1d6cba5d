// Prints the main window's widgets by kind, as arguments for bare_window:
//     labels=N pictures=N edits=N buttons=N radios=N groups=N frames=N pages=N

#include "Unit1.h"
#include "application.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextStream>

int main(int argc, char** argv)
{
    // Qt needs the application object before the first widget is created.
    Application app(argc, argv);
    TForm1 form;
    int labels = 0, pictures = 0, frames = 0;
    // Pictures are labels too, told apart by holding a pixmap. The search goes through all levels
    // of children, not just the direct ones.
    for (QLabel* label : form.findChildren<QLabel*>())
        ++(label->pixmap().isNull() ? labels : pictures);
    // QLabel and other Qt classes derive from QFrame and turn up in this search as well. Comparing
    // the meta-object keeps plain frames only, so no label is counted twice.
    for (QFrame* frame : form.findChildren<QFrame*>())
        frames += frame->metaObject() == &QFrame::staticMetaObject ? 1 : 0;
    // The keys must match the names bare_window looks up.
    QTextStream(stdout) << "labels=" << labels << " pictures=" << pictures
                        << " edits=" << form.findChildren<QLineEdit*>().size()
                        << " buttons=" << form.findChildren<QPushButton*>().size()
                        << " radios=" << form.findChildren<QRadioButton*>().size()
                        << " groups=" << form.findChildren<QGroupBox*>().size()
                        << " frames=" << frames << " pages=" << form.PageControl1->count() << '\n';
    return 0;
}
