#pragma once

class QWidget;

// Fills `screen` with a vertical scroll area whose page holds `content` centred; `content`
// keeps its own maximum width, so long settings pages read as a column on a wide window.
void placeCentredScrolling(QWidget* screen, QWidget* content);
