#include "Unit1.h"
#include "application.h"

int main(int argc, char** argv)
{
    Application app(argc, argv);
    TForm1 Form1;
    Form1.show();
    return app.exec();
}
