/*
 * Builds the till screen's outer layout and moves the invoice and the payment card between two
 * arrangements by screen size. The constructor puts both in m_side, beside the product area, with
 * a drawer and a hidden modal held ready. arrange reads the screen's current size. Below
 * wideMinWidth it moves the invoice into the drawer and the payment card into the modal; otherwise
 * it puts them back in m_side. A wide screen then gets two columns side by side from
 * threeColumnWidth up, or the invoice stacked above the payment card below that. The height alone
 * picks compact tiles, the top bar's subtitle and the checkout's shortcut hints.
 */
#include "features/pos/ui/PosResponsiveLayout.h"

#include "features/pos/ui/CheckoutPanel.h"
#include "features/pos/ui/PosCartDrawer.h"
#include "features/pos/ui/PosInvoicePanel.h"
#include "features/pos/ui/PosProductGrid.h"
#include "features/pos/ui/PosTopBar.h"
#include "shell/kit/Card.h"
#include "shell/kit/Modal.h"
#include "shell/theme/Theme.h"

#include <QBoxLayout>

#include <algorithm>

PosResponsiveLayout::PosResponsiveLayout(QWidget* screen, PosTopBar* topBar, QWidget* productArea, PosProductGrid* grid,
    PosInvoicePanel* invoice, CheckoutPanel* checkout)
    : QObject(screen)
    , m_screen(screen)
    , m_topBar(topBar)
    , m_productArea(productArea)
    , m_grid(grid)
    , m_invoice(invoice)
    , m_checkout(checkout)
    , m_side(new QWidget(screen))
{
    // The card wraps the checkout panel, and the card is what moves between the side column and
    // the modal.
    m_paymentCard = new Card(m_side);
    m_paymentCard->setObjectName(QStringLiteral("posPaymentCard"));
    m_paymentCard->addWidget(m_checkout);
    m_sideLayout = new QBoxLayout(QBoxLayout::LeftToRight, m_side);
    m_sideLayout->setContentsMargins(0, 0, 0, 0);
    m_sideLayout->setSpacing(Theme::Spacing::md);
    m_sideLayout->addWidget(m_invoice, 1);
    m_sideLayout->addWidget(m_paymentCard);

    m_body = new QHBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(Theme::Spacing::md);
    m_body->addWidget(m_productArea, 1);
    m_body->addWidget(m_side);

    // The fixed column widths of the current arrangement must not keep the window from narrowing
    // into the next one: each arrangement fits the widths it is used for.
    screen->setMinimumWidth(wideMinWidth / 2);
    m_screenLayout = new QVBoxLayout(screen);
    m_screenLayout->setContentsMargins(Theme::Spacing::md, Theme::Spacing::sm, Theme::Spacing::md, Theme::Spacing::sm);
    m_screenLayout->setSpacing(Theme::Spacing::sm);
    m_screenLayout->addWidget(m_topBar);
    m_screenLayout->addLayout(m_body, 1);

    m_drawer = new PosCartDrawer(screen);
    m_drawer->hide();
    m_paymentModal = new Modal(screen);
    m_paymentModal->setObjectName(QStringLiteral("posPaymentDialog"));
    // The modal's content is a holder with its own layout, so moveIntoSheets can later drop the
    // payment card into it.
    auto* holder = new QWidget;
    m_paymentHolder = new QVBoxLayout(holder);
    m_paymentHolder->setContentsMargins(0, 0, 0, 0);
    m_paymentModal->setContent(holder);
    m_paymentModal->hide();
    // Closing the modal only hides it; the payment card stays in its holder.
    connect(m_paymentModal, &Modal::closeRequested, m_paymentModal, &QWidget::hide);
}

void PosResponsiveLayout::arrange(bool scanShown)
{
    const int width = m_screen->width();
    const int height = m_screen->height();
    // A short screen gets compact tiles and loses the subtitle and the shortcut hints.
    const bool tall = height >= tallMinHeight;
    m_topBar->setSubtitleShown(tall);
    m_checkout->setShortcutHintsShown(tall);
    const int gap = width >= roomyWidth ? Theme::Spacing::md : Theme::Spacing::sm;
    m_screenLayout->setContentsMargins(gap, Theme::Spacing::sm, gap, Theme::Spacing::sm);
    m_body->setSpacing(gap);
    m_grid->setCompactTiles(!tall);

    const bool narrow = width < wideMinWidth;
    if (narrow != m_narrow || !m_side->isVisible() == narrow) {
        m_narrow = narrow;
        if (narrow)
            moveIntoSheets();
        else
            moveBeside();
        m_grid->setNarrow(narrow);
    }
    if (narrow) {
        // In the sheet arrangement the drawer is placed again on every call, since its place
        // depends on whether the scan panel shows.
        m_drawer->place(scanShown);
        // The grid ends above the collapsed sheet.
        m_productArea->setContentsMargins(0, 0, 0, PosCartDrawer::collapsedHeight(height, scanShown));
        m_checkout->setWideLayout(false);
        return;
    }
    m_productArea->setContentsMargins(0, 0, 0, 0);
    // The product area's bottom margin is cleared, since no drawer covers it here.
    sizeSide(width, height);
    m_checkout->setWideLayout(true);
}

void PosResponsiveLayout::moveIntoSheets()
{
    m_side->hide();
    // The invoice goes into the drawer and the payment card into the modal's holder. The fixed
    // widths and height cap that sizeSide set are lifted so the sheets can size them.
    m_drawer->setContent(m_invoice);
    m_paymentHolder->addWidget(m_paymentCard);
    m_invoice->setMinimumWidth(0);
    m_invoice->setMaximumWidth(QWIDGETSIZE_MAX);
    m_paymentCard->setMinimumWidth(0);
    m_paymentCard->setMaximumWidth(QWIDGETSIZE_MAX);
    m_paymentCard->setMaximumHeight(QWIDGETSIZE_MAX);
    m_drawer->show();
}

void PosResponsiveLayout::moveBeside()
{
    // The modal is hidden first so a payment sheet left open does not stay over the wide
    // arrangement.
    m_paymentModal->hide();
    m_drawer->hide();
    // Inserting at index 0 with stretch 1 restores the invoice-before-card order the constructor
    // set up.
    m_sideLayout->insertWidget(0, m_invoice, 1);
    m_sideLayout->addWidget(m_paymentCard);
    m_side->show();
}

void PosResponsiveLayout::sizeSide(int width, int height)
{
    if (width >= threeColumnWidth) {
        const bool roomy = width >= roomyWidth;
        // A large window gives the cart's names some of its width too, most of it to the grid.
        const int lines
            = roomy ? std::clamp(width * 22 / 100, linesColumnWidth, maxLinesColumnWidth) : narrowLinesColumnWidth;
        const int payment
            = roomy ? std::clamp(width / 5, paymentColumnWidth, maxPaymentColumnWidth) : narrowPaymentColumnWidth;
        m_sideLayout->setDirection(QBoxLayout::LeftToRight);
        m_sideLayout->setSpacing(m_body->spacing());
        m_invoice->setFixedWidth(lines);
        m_paymentCard->setFixedWidth(payment);
        m_paymentCard->setMaximumHeight(QWIDGETSIZE_MAX);
        // The side column is exactly both columns plus the gap between them, so the product area
        // takes the rest.
        m_side->setFixedWidth(lines + payment + m_body->spacing());
        return;
    }
    m_sideLayout->setSpacing(Theme::Spacing::md);
    // Stacked: the lines above, the payment panel below at the height it needs; its upper part
    // scrolls when even that is too much.
    const int side = std::min(invoiceWidth, std::max(340, width / 2 - Theme::Spacing::md));
    m_sideLayout->setDirection(QBoxLayout::TopToBottom);
    m_invoice->setMinimumWidth(0);
    m_invoice->setMaximumWidth(QWIDGETSIZE_MAX);
    m_paymentCard->setMinimumWidth(0);
    m_paymentCard->setMaximumWidth(QWIDGETSIZE_MAX);
    // The payment card may take two thirds of the height but never less than 300 px: 900 px gives
    // 600, and 400 px gives 300.
    m_paymentCard->setMaximumHeight(std::max(300, height * 2 / 3));
    m_side->setFixedWidth(side);
}
