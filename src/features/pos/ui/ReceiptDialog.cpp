/*
 * Builds and shows the receipt after a sale: showReceipt stores the receipt, store name and
 * footer, sizes the dialog to its host, and calls rebuild. rebuild refills the head, lines and
 * totals layouts and retitles the buttons from that stored data. The head and item lines share one
 * page inside a scroll area. fitLines resets that area's fixed height on every rebuild, show and
 * resize, so the totals and buttons outside it stay in place. print and copy turn the same stored
 * receipt into text and put it on the clipboard, reporting by toast or, on failure, by a notice.
 */
#include "features/pos/ui/ReceiptDialog.h"

#include "app/CurrencyFormat.h"
#include "app/DateFormat.h"
#include "app/Translator.h"
#include "features/pos/services/QuantityText.h"
#include "features/pos/services/ReceiptText.h"
#include "features/pos/services/UnitDisplay.h"
#include "shell/kit/Button.h"
#include "shell/kit/Card.h"
#include "shell/kit/LayoutClearing.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/kit/VerticalScrollArea.h"
#include "shell/navigation/DialogHost.h"
#include "shell/navigation/ToastHost.h"
#include "shell/print/ReceiptPrinter.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// A hand-drawn separator: a one-pixel dashed line in the theme's border colour across the middle
// of a strip of fixed md height.
class DashedRule : public QWidget
{
public:
    DashedRule() { setFixedHeight(Theme::Spacing::md); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(QPen(Theme::current().colors().border, 1, Qt::DashLine));
        painter.drawLine(0, height() / 2, width(), height() / 2);
    }
};

// Makes a themed label with its text set; the layout it is added to then reparents it, as Qt
// layouts do.
ThemedLabel* label(Theme::TextStyle style, Theme::ColorName color, const QString& text,
    ThemedLabel::Placement placement = ThemedLabel::Placement::Start)
{
    auto* made = new ThemedLabel(style, color, placement);
    made->setText(text);
    return made;
}

// One name and value row: the name takes the stretch (factor 1) in the secondary colour, while the
// value keeps its natural width and does not wrap, so amounts stay on one line at the trailing
// end.
void addRow(QVBoxLayout* layout, const QString& name, const QString& value,
    Theme::ColorName color = &Theme::Colors::textPrimary, Theme::TextStyle style = Theme::TextStyle::Body)
{
    auto* row = new QHBoxLayout;
    row->addWidget(label(style, &Theme::Colors::textSecondary, name), 1);
    auto* shown = label(style, color, value);
    shown->setWordWrap(false);
    row->addWidget(shown);
    layout->addLayout(row);
}

// Only CARD and DEBT get their own icons; every other method, including an unknown one, shows the
// cash icon.
QString methodIcon(const QString& method)
{
    if (method == QLatin1String("CARD"))
        return QStringLiteral("💳 ");
    if (method == QLatin1String("DEBT"))
        return QStringLiteral("📒 ");
    return QStringLiteral("💵 ");
}

} // namespace

ReceiptDialog::ReceiptDialog(QWidget* host)
    : Modal(host)
    , m_content(new QWidget)
    , m_head(new QVBoxLayout)
    , m_linesScroll(new VerticalScrollArea)
    , m_lines(nullptr)
    , m_totals(new QVBoxLayout)
    , m_title(label(Theme::TextStyle::H2, &Theme::Colors::textPrimary, QString(), ThemedLabel::Placement::Centre))
    , m_subtitle(
          label(Theme::TextStyle::Body, &Theme::Colors::textSecondary, QString(), ThemedLabel::Placement::Centre))
    , m_newSale(new Button(QString(), Button::Variant::Primary))
    , m_print(new Button(QString(), Button::Variant::Secondary))
    , m_copy(new Button(QString(), Button::Variant::Secondary))
{
    setObjectName(QStringLiteral("checkoutReceiptDialog"));
    setMaximumBoxWidth(480);
    auto* content = m_content;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Theme::Spacing::sm);
    // The mark sits beside the title: the height goes to the receipt's lines.
    auto* mark
        = label(Theme::TextStyle::H1, &Theme::Colors::success, QStringLiteral("✓"), ThemedLabel::Placement::Centre);
    mark->setWordWrap(false);
    m_title->setWordWrap(false);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(Theme::Spacing::sm);
    heading->addStretch(1);
    heading->addWidget(mark);
    heading->addWidget(m_title);
    heading->addStretch(1);
    layout->addLayout(heading);
    layout->addWidget(m_subtitle);
    // Only the receipt's head and lines scroll: the totals and the buttons stay in sight however
    // long the sale.
    auto* card = new Card;
    QVBoxLayout* cardLayout = card->contentLayout();
    cardLayout->setSpacing(Theme::Spacing::xs);
    m_head->setSpacing(Theme::Spacing::xs);
    m_totals->setSpacing(Theme::Spacing::xs);
    auto* linesPage = new QWidget;
    auto* pageLayout = new QVBoxLayout(linesPage);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(Theme::Spacing::xs);
    m_lines = new QVBoxLayout;
    m_lines->setSpacing(Theme::Spacing::xs);
    pageLayout->addLayout(m_head);
    pageLayout->addLayout(m_lines);
    m_linesScroll->setPage(linesPage);
    // Starts at zero height until fitLines knows both the content and the window size.
    m_linesScroll->setFixedHeight(0);
    cardLayout->addWidget(m_linesScroll);
    cardLayout->addLayout(m_totals);
    layout->addWidget(card);
    auto* actions = new QHBoxLayout;
    actions->setSpacing(Theme::Spacing::sm);
    actions->addWidget(m_newSale, 2);
    actions->addWidget(m_print, 1);
    actions->addWidget(m_copy, 1);
    layout->addLayout(actions);
    setContent(content);
    // The New sale button and the modal's own close request both go through close(), which emits
    // closed() at most once per showing.
    connect(m_newSale, &QAbstractButton::clicked, this, &ReceiptDialog::close);
    connect(m_print, &QAbstractButton::clicked, this, &ReceiptDialog::print);
    connect(m_copy, &QAbstractButton::clicked, this, &ReceiptDialog::copy);
    connect(this, &Modal::closeRequested, this, &ReceiptDialog::close);
}

void ReceiptDialog::showReceipt(const ReceiptData& receipt, const QString& storeName, const QString& footer)
{
    m_receipt = receipt;
    m_storeName = storeName;
    m_footer = footer;
    // Requires a parent widget, since it is dereferenced here; its size is taken before rebuild so
    // that fitLines measures against the real window.
    resize(parentWidget()->size()); // the lines are fitted to the window the receipt opens over
    rebuild();
    open();
}

void ReceiptDialog::close()
{
    // A dialog that is already hidden does nothing, so a second close in a row emits no second
    // closed().
    if (!isVisible())
        return;
    hide();
    emit closed();
}

QString ReceiptDialog::printText() const
{
    return receiptPrintText(m_receipt, m_storeName, m_footer);
}

QString ReceiptDialog::copyText() const
{
    return receiptCopyText(m_receipt);
}

void ReceiptDialog::print()
{
    try {
        const QString text = printText();
        // The print text goes on the clipboard before printing starts, so the cashier still has it
        // whatever the printer does; unlike copy(), a missing clipboard is passed over silently
        // here.
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            clipboard->setText(text);
        toast(t(QStringLiteral("receipt.copied")) + u'\n' + t(QStringLiteral("receipt.printHint")));
        // The printer's outcome is ignored; the toast has already been shown.
        ReceiptPrinter::print(this, text, [](bool) {});
    } catch (...) {
        notify({ t(QStringLiteral("message076")), t(QStringLiteral("message200")) }, [] {});
    }
}

void ReceiptDialog::copy()
{
    try {
        const QString text = copyText();
        QClipboard* clipboard = QGuiApplication::clipboard();
        // Without a clipboard, the text itself is shown in a notice, so it is still visible.
        if (!clipboard) {
            notify({ t(QStringLiteral("message199")), text }, [] {});
            return;
        }
        clipboard->setText(text);
        toast(t(QStringLiteral("receipt.copied")));
    } catch (...) {
        notify({ t(QStringLiteral("message076")), t(QStringLiteral("message200")) }, [] {});
    }
}

void ReceiptDialog::changeEvent(QEvent* event)
{
    Modal::changeEvent(event);
    // Texts and the side of the scroll-bar gutter depend on language and direction, so the whole
    // receipt is rebuilt from the stored data.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange)
        rebuild();
}

void ReceiptDialog::showEvent(QShowEvent* event)
{
    Modal::showEvent(event);
    fitLines(); // a hidden receipt's new rows only count once they are shown
}

void ReceiptDialog::resizeEvent(QResizeEvent* event)
{
    // Qt has already set the new geometry, so width() and height() give the new size before the
    // base handler runs.
    fitLines();
    Modal::resizeEvent(event);
}

void ReceiptDialog::fitLines()
{
    const int padding = Theme::Spacing::lg;
    // A narrow estimate of the card's inner width: wrapped names then count a line too many, never too few.
    const int contentWidth = qMax(1, qMin(maximumBoxWidth(), width() - 2 * padding) - 4 * padding);
    QLayout* page = m_linesScroll->widget()->layout();
    const int natural
        = page->hasHeightForWidth() ? page->totalHeightForWidth(contentWidth) : page->totalSizeHint().height();
    QLayout* all = m_content->layout();
    const int withLines
        = all->hasHeightForWidth() ? all->totalHeightForWidth(contentWidth) : all->totalSizeHint().height();
    // The scroll area's minimumHeight equals its current fixed height, so subtracting it leaves
    // the title, subtitle, totals and buttons.
    const int others = withLines - m_linesScroll->minimumHeight();
    // The box takes at most maxBoxHeightShare of the window, and never more than the window less
    // its padding; room is what is left after the box's own padding and the other parts.
    const int boxHeight = qMin(int(height() * Modal::maxBoxHeightShare), height() - 2 * padding);
    const int room = boxHeight - 2 * padding - others;
    // On a very short window some lines still show; the box scrolls as a whole then.
    const int minimumLines = 3 * fontMetrics().height();
    // For example, natural 900 with room 300 gives 300, room −20 with a minimum of 60 gives 60,
    // and natural 120 gives 120, so a short receipt leaves no empty gap.
    m_linesScroll->setFixedHeight(qMin(natural, qMax(room, minimumLines)));
}

void ReceiptDialog::rebuild()
{
    // Titles are read again from the translator, so a language change needs only this call.
    m_title->setText(t(QStringLiteral("message201")));
    m_subtitle->setText(t(QStringLiteral("message202")));
    m_newSale->setTitle(t(QStringLiteral("message210")));
    m_print->setTitle(t(QStringLiteral("receipt.print")));
    m_copy->setTitle(t(QStringLiteral("message211")));

    // The three receipt layouts are cleared before refilling, so every call lays out the stored
    // receipt once instead of adding to the rows already there.
    clearLayout(m_head);
    clearLayout(m_lines);
    clearLayout(m_totals);
    // The amounts keep clear of the scroll bar, which stands on the trailing side.
    const int gutter = m_linesScroll->verticalScrollBar()->sizeHint().width() + Theme::Spacing::xs;
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    // In right-to-left the bar stands on the left, so the gutter becomes the left margin;
    // otherwise it is the right margin.
    m_linesScroll->widget()->layout()->setContentsMargins(rightToLeft ? gutter : 0, 0, rightToLeft ? 0 : gutter, 0);
    const ReceiptData& r = m_receipt;
    m_head->addWidget(label(Theme::TextStyle::H3, &Theme::Colors::textPrimary, receiptHeading(m_storeName),
        ThemedLabel::Placement::Centre));
    m_head->addWidget(label(Theme::TextStyle::Caption, &Theme::Colors::textSecondary,
        t(QStringLiteral("message203")) + u' ' + r.number(), ThemedLabel::Placement::Centre));
    m_head->addWidget(label(Theme::TextStyle::Caption, &Theme::Colors::textSecondary,
        formatDate(r.date) + QStringLiteral(" • ") + formatTime(r.date), ThemedLabel::Placement::Centre));
    // The customer row appears only when the receipt names a customer.
    if (r.customerName)
        addRow(m_head, t(QStringLiteral("message204")), *r.customerName);
    m_head->addWidget(new DashedRule);
    // Each item takes two rows: its name, which may wrap, then quantity with unit × price on the
    // left and receiptLineAmount on the right.
    for (const ReceiptLine& line : r.items) {
        m_lines->addWidget(label(Theme::TextStyle::Body, &Theme::Colors::textPrimary, line.name));
        addRow(m_lines, quantityWithUnit(line.quantity, line.unit) + QStringLiteral(" × ") + formatCurrency(line.price),
            formatCurrency(receiptLineAmount(line)), &Theme::Colors::textPrimary, Theme::TextStyle::Caption);
    }
    m_totals->addWidget(new DashedRule);
    addRow(m_totals, t(QStringLiteral("message205")), formatCurrency(r.totalAmount));
    // Discount and tax rows appear only when above zero; the discount is shown negated and in the
    // danger colour.
    if (r.discountAmount > 0)
        addRow(
            m_totals, t(QStringLiteral("message206")), formatSignedCurrency(-r.discountAmount), &Theme::Colors::danger);
    if (r.taxAmount > 0)
        addRow(m_totals, t(QStringLiteral("tax.row"), { { QStringLiteral("pct"), formatQuantity(r.taxPercent) } }),
            formatCurrency(r.taxAmount));
    addRow(m_totals, t(QStringLiteral("message207")), formatCurrency(r.netAmount), &Theme::Colors::primary,
        Theme::TextStyle::H3);
    addRow(m_totals, t(QStringLiteral("message208")), methodIcon(r.paymentMethod) + paymentMethodName(r.paymentMethod));
    // Cash received appears whenever it is set; change appears only when it is set and above zero,
    // so exact cash shows no change row.
    if (r.cashReceived)
        addRow(m_totals, t(QStringLiteral("message209")), formatCurrency(*r.cashReceived));
    if (r.changeAmount && *r.changeAmount > 0)
        addRow(m_totals, t(QStringLiteral("message167")), formatCurrency(*r.changeAmount), &Theme::Colors::success);
    m_totals->addWidget(new DashedRule);
    m_totals->addWidget(
        label(Theme::TextStyle::Caption, &Theme::Colors::textMuted, m_footer, ThemedLabel::Placement::Centre));
    // New rows change both the lines' natural height and the other parts' height, so the scroll
    // area is refitted.
    fitLines();
}
