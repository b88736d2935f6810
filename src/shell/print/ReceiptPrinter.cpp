/*
 * Prints receipt text either to a PDF file, when a one-shot target path was set, or through a
 * print dialog. Both ways use render. render sizes a monospace font so a set number of characters
 * fits across the printable width. It then draws each line with its own direction and wrapping,
 * starting new pages as needed. done runs from the event loop or when the dialog finishes, and is
 * skipped once a given parent has been destroyed.
 */
#include "shell/print/ReceiptPrinter.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLoggingCategory>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <memory>

Q_LOGGING_CATEGORY(lcPrint, "tillvane.print")

namespace {

QString& nextTarget()
{
    // Holds the path for the next print only. print clears it before rendering, so later prints
    // show the dialog again.
    static QString path;
    return path;
}

// Runs `done` from the event loop, guarded by `parent` when there is one.
void finishLater(QWidget* parent, const std::function<void(bool)>& done, bool printed)
{
    if (!done)
        return;
    QObject* context = parent ? static_cast<QObject*>(parent) : QCoreApplication::instance();
    // With neither a parent nor an application there is nothing to post to, and done is not
    // called.
    if (!context)
        return;
    // Posted through the event loop, so done never runs inside print; destroying the context first
    // cancels the call.
    QTimer::singleShot(0, context, [done, printed] { done(printed); });
}

QFont receiptFont(QPaintDevice* device, qreal printableWidth)
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    constexpr qreal referenceSize = 10;
    font.setPointSizeF(referenceSize);
    // Scales from 10 pt. If the line of zeros measures 600 px and the page is 540 px wide, the
    // size becomes 10 × 540 / 600 = 9 pt, capped at maxPointSize.
    const qreal lineWidth
        = QFontMetricsF(font, device).horizontalAdvance(QString(ReceiptPrinter::charactersPerLine, QLatin1Char('0')));
    // A zero width keeps 10 pt rather than dividing by zero.
    if (lineWidth > 0)
        font.setPointSizeF(std::min(ReceiptPrinter::maxPointSize, referenceSize * printableWidth / lineWidth));
    return font;
}

} // namespace

void ReceiptPrinter::setNextTarget(const QString& pdfPath)
{
    nextTarget() = pdfPath;
}

bool ReceiptPrinter::render(QPrinter& printer, const QString& text)
{
    QPainter painter;
    if (!painter.begin(&printer)) {
        qCWarning(lcPrint) << "Receipt printing failed: the printer could not be opened";
        return false;
    }
    // Only the size of the printable area is taken; the painter's origin is already its corner.
    const QRectF page(QPointF(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
    painter.setFont(receiptFont(&printer, page.width()));
    const QFontMetricsF metrics(painter.font(), &printer);

    qreal y = 0;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        // Arabic lines read from the right; a line too long for the roll wraps rather than being cut.
        const bool rightToLeft = line.isRightToLeft();
        // AlignAbsolute keeps AlignRight on the right even though the layout direction is set to
        // right-to-left below.
        const int flags = Qt::TextWrapAnywhere | Qt::AlignAbsolute | (rightToLeft ? Qt::AlignRight : Qt::AlignLeft);
        painter.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        // An empty line is drawn as a space and still takes one line spacing.
        const QString shown = line.isEmpty() ? QStringLiteral(" ") : line;
        const qreal height = std::max(
            metrics.lineSpacing(), painter.boundingRect(QRectF(0, 0, page.width(), 1e6), flags, shown).height());
        // A page breaks only when something is already on it, so a line taller than a page is
        // drawn once rather than looping. A failing newPage ends the loop, and the result then
        // comes from end().
        if (y > 0 && y + height > page.height()) {
            if (!printer.newPage())
                break;
            y = 0;
        }
        painter.drawText(QRectF(0, y, page.width(), height), flags, shown);
        y += height;
    }
    return painter.end();
}

void ReceiptPrinter::print(QWidget* parent, const QString& text, std::function<void(bool printed)> done)
{
    if (!nextTarget().isEmpty()) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(nextTarget());
        // Cleared before rendering, so even a failed print uses up the target.
        nextTarget().clear();
        finishLater(parent, done, render(printer, text));
        return;
    }

    // Shared so the lambdas below keep the printer alive after print returns.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    auto* dialog = new QPrintDialog(printer.get(), parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QWidget> guard(parent);
    const bool hadParent = parent != nullptr;
    // The dialog is the context, so this runs only while it exists. When a parent was given and
    // has since been destroyed, done is skipped.
    QObject::connect(dialog, &QDialog::finished, dialog, [printer, text, done, guard, hadParent](int result) {
        const bool printed = result == QDialog::Accepted && render(*printer, text);
        if (done && (!hadParent || guard))
            done(printed);
    });
    // The dialog may still look at the printer while it is torn down: let the printer go after it.
    QObject::connect(dialog, &QObject::destroyed, QCoreApplication::instance(),
        [printer] { QTimer::singleShot(0, QCoreApplication::instance(), [printer] {}); });
    // open() does not block, so print returns before the user chooses.
    dialog->open();
}
