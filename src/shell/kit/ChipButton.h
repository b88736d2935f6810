#pragma once

#include <QAbstractButton>

// A rounded, checkable chip: filled with the primary colour when checked, outlined otherwise;
// an alert outline marks it (a customer who owes money, say).
class ChipButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit ChipButton(const QString& text = {}, QWidget* parent = nullptr);

    void setAlert(bool alert);
    bool isAlert() const { return m_alert; }
    QSize sizeHint() const override;
    // Chips in a full row may shrink; their text is then cut with an ellipsis.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_alert = false;
};
