#include "Unit1.h"
#include "application.h"
#include "reportfile.h"

// Start-up order: the application (decimal separator, look), the main
// window, then the event loop until the main window closes. The two
// secondary windows are built by the main window when first opened.
int main(int argc, char** argv)
{
    velmora::IgnoreFileSizeSignal();
    Application app(argc, argv);
    TForm1 Form1;
    Form1.show();
    return app.exec();
}
