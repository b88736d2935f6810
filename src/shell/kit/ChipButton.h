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
    // A part written after the text that is never cut (an amount, a count): when the chip is too
    // narrow, only the text before it is shortened.
    void setKeptText(const QString& kept);
    QString keptText() const { return m_kept; }
    // Text and kept part as painted now, for tests and assistive technology.
    QString shownText() const;
    QSize sizeHint() const override;
    // Chips in a full row may shrink; their text is then cut with an ellipsis.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString fullText() const;

    bool m_alert = false;
    QString m_kept;
};
