#pragma once

#include <QObject>

class CheckoutPanel;
class Modal;
class PosCartDrawer;
class PosInvoicePanel;
class PosProductGrid;
class PosTopBar;
class QBoxLayout;
class Card;
class QVBoxLayout;
class QWidget;

// How the till shares its width: the invoice and the payment panel beside the grid, side by side
// on a wide window and stacked on a smaller one; on a narrow window the invoice moves into a
// bottom sheet and the payment panel into a dialog. A short window gets compact tiles. Each
// column scrolls on its own, once: the grid, the lines, and the payment panel's upper part.
class PosResponsiveLayout : public QObject
{
    Q_OBJECT
public:
    static constexpr int wideMinWidth = 700;
    static constexpr int tallMinHeight = 650;
    static constexpr int invoiceWidth = 420;
    // From this width the cart lines and the payment panel stand side by side, leaving the
    // grid two columns of tiles at least.
    static constexpr int threeColumnWidth = 1000;
    static constexpr int linesColumnWidth = 340;
    static constexpr int paymentColumnWidth = 320;
    static constexpr int maxLinesColumnWidth = 460;
    static constexpr int maxPaymentColumnWidth = 400;
    // Below this width the three columns and the gaps between them narrow.
    static constexpr int roomyWidth = 1180;
    static constexpr int narrowLinesColumnWidth = 300;
    static constexpr int narrowPaymentColumnWidth = 300;

    // Lays out `screen` with the top bar above the products and the side; the top bar joins the
    // screen here, after the side, so that Tab reaches it after the payment panel.
    PosResponsiveLayout(QWidget* screen, PosTopBar* topBar, QWidget* productArea, PosProductGrid* grid,
        PosInvoicePanel* invoice, CheckoutPanel* checkout);

    // Fits the screen's size now; the open scan panel leaves the sheet less room.
    void arrange(bool scanShown);
    bool isNarrow() const { return m_narrow; }
    PosCartDrawer* drawer() const { return m_drawer; }
    Modal* paymentDialog() const { return m_paymentModal; }

private:
    void moveIntoSheets();
    void moveBeside();
    void sizeSide(int width, int height);

    QWidget* m_screen;
    PosTopBar* m_topBar;
    QWidget* m_productArea;
    PosProductGrid* m_grid;
    PosInvoicePanel* m_invoice;
    CheckoutPanel* m_checkout;
    QWidget* m_side;
    QBoxLayout* m_sideLayout;
    QBoxLayout* m_body;
    QBoxLayout* m_screenLayout;
    Card* m_paymentCard;
    PosCartDrawer* m_drawer;
    Modal* m_paymentModal;
    QVBoxLayout* m_paymentHolder;
    bool m_narrow = false;
};
