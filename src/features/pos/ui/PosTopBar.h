#pragma once

#include <QWidget>

class Button;
class ThemedLabel;

// The till's own compact header: its title, and chips for the held bills, the shortcuts, the
// network sync and the drawer's balance. A button whose screen is not there stays hidden.
class PosTopBar : public QWidget
{
    Q_OBJECT
public:
    explicit PosTopBar(QWidget* parent = nullptr);

    void showHeldBills(int count);
    void showBalance(double balance);
    void showRouteButtons(bool shortcuts, bool lanSync);
    // The subtitle goes on a short window, where every pixel of height goes to the grid.
    void setSubtitleShown(bool shown);
    void retranslate();

signals:
    void heldBillsRequested();
    void shortcutsRequested();
    void lanSyncRequested();
    void cashRequested();

private:
    ThemedLabel* m_title;
    ThemedLabel* m_subtitle;
    Button* m_heldButton;
    Button* m_shortcutsButton;
    Button* m_lanButton;
    Button* m_cashChip;
    int m_heldCount = 0;
    double m_balance = 0;
};
