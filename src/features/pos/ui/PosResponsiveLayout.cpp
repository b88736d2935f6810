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
#include <QScrollArea>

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
    // The payment panel scrolls rather than squeezing the lines away.
    m_paymentScroll = new QScrollArea(m_side);
    m_paymentScroll->setObjectName(QStringLiteral("posPaymentScroll"));
    m_paymentScroll->setFrameShape(QFrame::NoFrame);
    m_paymentScroll->setWidgetResizable(true);
    m_paymentScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_paymentScroll->viewport()->setAutoFillBackground(false);
    auto* paymentCard = new Card;
    paymentCard->addWidget(m_checkout);
    m_paymentScroll->setWidget(paymentCard);
    m_sideLayout = new QBoxLayout(QBoxLayout::LeftToRight, m_side);
    m_sideLayout->setContentsMargins(0, 0, 0, 0);
    m_sideLayout->setSpacing(Theme::Spacing::md);
    m_sideLayout->addWidget(m_invoice, 1);
    m_sideLayout->addWidget(m_paymentScroll);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(Theme::Spacing::md);
    body->addWidget(m_productArea, 1);
    body->addWidget(m_side);

    auto* layout = new QVBoxLayout(screen);
    layout->setContentsMargins(Theme::Spacing::md, Theme::Spacing::sm, Theme::Spacing::md, Theme::Spacing::sm);
    layout->setSpacing(Theme::Spacing::sm);
    layout->addWidget(m_topBar);
    layout->addLayout(body, 1);

    m_drawer = new PosCartDrawer(screen);
    m_drawer->hide();
    m_paymentModal = new Modal(screen);
    m_paymentModal->setObjectName(QStringLiteral("posPaymentDialog"));
    auto* holder = new QWidget;
    m_paymentHolder = new QVBoxLayout(holder);
    m_paymentHolder->setContentsMargins(0, 0, 0, 0);
    m_paymentModal->setContent(holder);
    m_paymentModal->hide();
    connect(m_paymentModal, &Modal::closeRequested, m_paymentModal, &QWidget::hide);
}

void PosResponsiveLayout::arrange(bool scanShown)
{
    const int width = m_screen->width();
    const int height = m_screen->height();
    const bool tall = height >= tallMinHeight;
    m_topBar->setSubtitleShown(tall);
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
        m_drawer->place(scanShown);
        // The grid ends above the collapsed sheet.
        m_productArea->setContentsMargins(0, 0, 0, PosCartDrawer::collapsedHeight(height, scanShown));
        m_checkout->setWideLayout(false);
        return;
    }
    m_productArea->setContentsMargins(0, 0, 0, 0);
    sizeSide(width, height);
    m_checkout->setWideLayout(true);
}

void PosResponsiveLayout::moveIntoSheets()
{
    m_side->hide();
    m_drawer->setContent(m_invoice);
    m_paymentHolder->addWidget(m_paymentScroll);
    m_invoice->setMinimumWidth(0);
    m_invoice->setMaximumWidth(QWIDGETSIZE_MAX);
    m_paymentScroll->setMinimumWidth(0);
    m_paymentScroll->setMaximumWidth(QWIDGETSIZE_MAX);
    m_paymentScroll->setMaximumHeight(QWIDGETSIZE_MAX);
    m_drawer->show();
}

void PosResponsiveLayout::moveBeside()
{
    m_paymentModal->hide();
    m_drawer->hide();
    m_sideLayout->insertWidget(0, m_invoice, 1);
    m_sideLayout->addWidget(m_paymentScroll);
    m_side->show();
}

void PosResponsiveLayout::sizeSide(int width, int height)
{
    if (width >= threeColumnWidth) {
        m_sideLayout->setDirection(QBoxLayout::LeftToRight);
        m_invoice->setFixedWidth(linesColumnWidth);
        m_paymentScroll->setFixedWidth(paymentColumnWidth);
        m_paymentScroll->setMaximumHeight(QWIDGETSIZE_MAX);
        m_side->setFixedWidth(linesColumnWidth + paymentColumnWidth + Theme::Spacing::md);
        return;
    }
    // Stacked: the payment panel scrolls rather than squeezing the lines away.
    const int side = std::min(invoiceWidth, std::max(360, width / 2 - Theme::Spacing::md));
    m_sideLayout->setDirection(QBoxLayout::TopToBottom);
    m_invoice->setMinimumWidth(0);
    m_invoice->setMaximumWidth(QWIDGETSIZE_MAX);
    m_paymentScroll->setMinimumWidth(0);
    m_paymentScroll->setMaximumWidth(QWIDGETSIZE_MAX);
    m_paymentScroll->setMaximumHeight(std::max(260, height * 3 / 5));
    m_side->setFixedWidth(side);
}
