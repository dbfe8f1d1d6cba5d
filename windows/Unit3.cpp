/*
 * Binds the window to the caller's sheet by reference, so that sheet must outlive it.
 */
#include "Unit3.h"

TForm3::TForm3(const velmora::ResultSheet& mainSheet, QWidget* parent)
    : QWidget(parent), mainSheet_(mainSheet)
{
}

void TForm3::showModal() {}
