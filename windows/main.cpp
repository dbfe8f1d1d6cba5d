#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "application.h"
#include "reportfile.h"

// Start-up order: the application (decimal separator, look), the main
// window, the two secondary windows hidden, then the event loop until the
// main window closes.
int main(int argc, char** argv)
{
    velmora::IgnoreFileSizeSignal();
    Application app(argc, argv);
    TForm1 Form1;
    TForm2 Form2;
    TForm3 Form3(Form1.sheet());
    Form1.setSecondaryWindows(&Form2, &Form3);
    Form1.show();
    return app.exec();
}
