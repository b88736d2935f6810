#pragma once

#include <QString>

#include <functional>

class QPrinter;
class QWidget;

// Prints a plain-text receipt on whatever printer the cashier picks: a till roll of 58 or 80 mm
// or an ordinary sheet. The text is set in a monospaced font sized so that 32 characters fill
// the printable width (capped so that a sheet does not get giant letters); long receipts go on
// over several pages.
class ReceiptPrinter
{
public:
    // Largest font used, in points, whatever the paper width.
    static constexpr qreal maxPointSize = 11;
    static constexpr int charactersPerLine = 32;

    // Opens the system print dialog without blocking (the window stays live) and prints when
    // it is accepted. `done` runs later from the event loop: true once printed, false when the
    // dialog was cancelled or the printer could not be opened. It is not called when `parent`
    // is destroyed first.
    static void print(QWidget* parent, const QString& text, std::function<void(bool printed)> done);

    // Test hook: the next print() skips the dialog and writes a PDF to `pdfPath` instead
    // (done still runs later from the event loop). Holds for one print; empty clears it.
    static void setNextTarget(const QString& pdfPath);

    // Draws `text` on an already configured printer; false when it cannot be opened.
    static bool render(QPrinter& printer, const QString& text);
};
