#pragma once

#include "features/cart/services/HeldBillsFilter.h"

#include <QWidget>

class Button;
class IconButton;

// One held bill in the list: its number and name, when it was held, how many items and its
// total. A tap anywhere on it (or its resume button) asks to resume it.
class HeldBillRow : public QWidget
{
    Q_OBJECT

public:
    HeldBillRow(const NumberedHeldBill& entry, const QString& displayName, QWidget* parent = nullptr);

    QString billId() const { return m_id; }
    QString headline() const;
    QString details() const;
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);

    Button* resumeButton() const { return m_resume; }
    IconButton* deleteButton() const { return m_delete; }

signals:
    void resumeRequested();
    void deleteRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_id;
    QString m_headline;
    QString m_details;
    bool m_highlighted = false;
    Button* m_resume;
    IconButton* m_delete;
};
