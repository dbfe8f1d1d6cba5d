/*
 * Hands the parent to QWidget; a non-null parent deletes the form.
 */
#include "Unit1.h"

TForm1::TForm1(QWidget* parent) : QWidget(parent) {}
