#include "Unit2.h"

TForm2::TForm2(QWidget* parent) : QWidget(parent) {}

void TForm2::showWindow()
{
    show();
    raise();
    activateWindow();
}
