#pragma once

class QWidget;

// Gives a text field drawn inside a kit field (Input, SearchField) the theme's text,
// placeholder and selection colours over a transparent base: the field paints its own box.
void applyFieldPalette(QWidget* edit);
