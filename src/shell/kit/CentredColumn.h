#pragma once

class QWidget;

// Fills `screen` with a column at most `maxWidth` wide, centred on wide windows: `top` (a
// button, a row of tabs) over `body`, which takes the rest of the height.
void placeCentredColumn(QWidget* screen, int maxWidth, QWidget* top, QWidget* body);
