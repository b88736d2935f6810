/*
 * Lists the cart's lines as PosCartLineRow widgets in a scroll area, under a title with the item
 * count and the remove-last and clear buttons, with a notice at the bottom. refresh runs on every
 * Cart::changed and on setProducts, reusing rows by position and refilling them from the cart
 * state and the product map. Row signals and button clicks are only forwarded as panel signals;
 * the cart is changed elsewhere and comes back through Cart::changed.
 */
#include "features/pos/ui/PosInvoicePanel.h"

#include "app/Translator.h"
#include "features/cart/services/Cart.h"
#include "features/pos/services/QuantityText.h"
#include "features/pos/ui/PosCartLineRow.h"
#include "shell/kit/Button.h"
#include "shell/kit/EmptyState.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/theme/Theme.h"
#include "shell/theme/ThemeNotifier.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

PosInvoicePanel::PosInvoicePanel(QWidget* parent)
    : QWidget(parent)
    , m_title(new ThemedLabel(Theme::TextStyle::H3, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start))
    , m_removeLast(new Button(QString(), Button::Variant::Ghost))
    , m_clear(new Button(QString(), Button::Variant::Ghost))
    , m_scroll(new QScrollArea)
    , m_linesBox(new QWidget)
    , m_lines(new QVBoxLayout(m_linesBox))
    , m_empty(new EmptyState)
    , m_dayNotice(new ThemedLabel(Theme::TextStyle::Caption, &Theme::Colors::textMuted, ThemedLabel::Placement::Centre))
{
    setObjectName(QStringLiteral("posInvoicePanel"));
    m_title->setWordWrap(false);
    m_removeLast->setSize(Button::Size::Small);
    m_clear->setSize(Button::Size::Small);
    m_clear->setVariant(Button::Variant::Ghost);
    m_removeLast->setObjectName(QStringLiteral("posRemoveLast"));
    m_clear->setObjectName(QStringLiteral("posClearCart"));

    // The title on its own row: the count must stay readable however long the button texts are.
    auto* header = new QVBoxLayout;
    header->setSpacing(0);
    header->addWidget(m_title);
    auto* actions = new QHBoxLayout;
    actions->setSpacing(Theme::Spacing::xs);
    actions->addStretch(1);
    actions->addWidget(m_removeLast);
    actions->addWidget(m_clear);
    header->addLayout(actions);

    m_lines->setContentsMargins(0, 0, 0, 0);
    m_lines->setSpacing(Theme::Spacing::xs);
    // The empty state comes first and the stretch last; rows are inserted before the stretch, so
    // they gather at the top, and the empty state hides once there are lines.
    m_lines->addWidget(m_empty);
    m_lines->addStretch(1);
    m_linesBox->setAutoFillBackground(false);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    // With no horizontal scrollbar, rows must fit the viewport width, and that width is what makes
    // PosCartLineRow stack or hide its picture.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A transparent viewport lets the panel's rounded surface show behind the rows.
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setWidget(m_linesBox);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(Theme::Spacing::sm, Theme::Spacing::sm, Theme::Spacing::sm, Theme::Spacing::xs);
    layout->setSpacing(Theme::Spacing::sm);
    layout->addLayout(header);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(m_dayNotice);

    connect(m_removeLast, &QAbstractButton::clicked, this, &PosInvoicePanel::removeLastRequested);
    connect(m_clear, &QAbstractButton::clicked, this, &PosInvoicePanel::clearRequested);
    connect(&Cart::instance(), &Cart::changed, this, &PosInvoicePanel::refresh);
    connect(&Theme::notifier(), &ThemeNotifier::themeChanged, this, qOverload<>(&QWidget::update));
    retranslate();
    // This first refresh fills rows from the cart as it stands, before any change signal arrives.
    refresh();
}

void PosInvoicePanel::setProducts(const QHash<QString, QJsonObject>& byId)
{
    // The map supplies each row's product JSON; an id missing from it gives the row an empty
    // object.
    m_products = byId;
    refresh();
}

PosCartLineRow* PosInvoicePanel::row(const QString& productId) const
{
    // Linear search that returns the first row whose line has this id, or nullptr when none does.
    for (PosCartLineRow* row : m_rows) {
        if (row->line().productId == productId)
            return row;
    }
    return nullptr;
}

void PosInvoicePanel::refresh()
{
    const QList<CartLine>& items = Cart::instance().state().items;
    // Rows are kept and refilled so a quantity step does not rebuild the list under the pointer.
    while (m_rows.size() > items.size()) {
        PosCartLineRow* row = m_rows.takeLast();
        row->hide();
        row->deleteLater();
    }
    for (int i = 0; i < items.size(); ++i) {
        if (i == m_rows.size()) {
            auto* row = new PosCartLineRow(m_linesBox);
            connect(row, &PosCartLineRow::decreaseRequested, this, &PosInvoicePanel::decreaseRequested);
            connect(row, &PosCartLineRow::increaseRequested, this, &PosInvoicePanel::increaseRequested);
            connect(row, &PosCartLineRow::quantityTapped, this, &PosInvoicePanel::quantityTapped);
            connect(row, &PosCartLineRow::removeRequested, this, &PosInvoicePanel::removeRequested);
            // count() − 1 is the trailing stretch, so each new row goes just before it.
            m_lines->insertWidget(m_lines->count() - 1, row);
            m_rows.append(row);
        }
        m_rows.at(i)->setLine(items.at(i), m_products.value(items.at(i).productId));
    }
    const bool empty = items.isEmpty();
    m_empty->setVisible(empty);
    m_removeLast->setEnabled(!empty);
    m_clear->setEnabled(!empty);
    // The title's count depends on the cart, so texts are rebuilt after every refresh as well as
    // on language change.
    retranslate();
}

void PosInvoicePanel::retranslate()
{
    // The count is a double because quantities can be fractional; formatQuantity gives the shown
    // number, and n is passed separately for the template's count-dependent wording.
    const double count = Cart::instance().getItemCount();
    m_title->setText(t(QStringLiteral("message250")) + QStringLiteral(" · ")
        + t(QStringLiteral("pos.itemCount"),
            { { QStringLiteral("count"), formatQuantity(count) }, { QStringLiteral("n"), count } }));
    m_removeLast->setTitle(t(QStringLiteral("pos.removeLast")));
    m_clear->setTitle(t(QStringLiteral("message254")));
    m_empty->setTitle(t(QStringLiteral("pos.emptyCart")));
    m_empty->setMessage(t(QStringLiteral("pos.emptyCartHint")));
    m_dayNotice->setText(t(QStringLiteral("message266")));
}

void PosInvoicePanel::paintEvent(QPaintEvent*)
{
    const Theme::Colors& c = Theme::current().colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(c.border, 1));
    painter.setBrush(c.surface);
    // The half-pixel inset keeps the 1-pixel border inside the widget and on whole pixels.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Theme::Radius::lg, Theme::Radius::lg);
}

void PosInvoicePanel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}
