#pragma once

class QVBoxLayout;
class QWidget;

// A column that puts `widget` (a button beside an Input in a row) level with the bottom of the
// Input's box rather than of the Input, which keeps room under its box for an error line.
QVBoxLayout* levelWithInputBox(QWidget* widget);
