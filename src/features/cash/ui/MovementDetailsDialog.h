#pragma once

#include "app/LatestRequest.h"
#include "shell/kit/Modal.h"
#include "shell/theme/Theme.h"

#include <QJsonArray>
#include <QJsonObject>

class ProtectedServices;
class QVBoxLayout;
class ThemedLabel;

// The invoice behind a sale movement of the cash log: its lines with their sale amount and
// recorded profit, returns, and the invoice's current total and profit. A sale that no longer
// exists (purged or deleted) is said to be unavailable; the movement itself stays.
class MovementDetailsDialog : public Modal
{
    Q_OBJECT
public:
    static constexpr int maxWidth = 650;

    // What the dialog shows of an invoice; items carry `product_name` (empty when the product
    // is gone).
    struct Invoice
    {
        bool found = false;
        QJsonObject sale;
        QJsonArray items;
        QJsonArray returns;
    };

    MovementDetailsDialog(ProtectedServices& services, QWidget* host);

    void showMovement(const QJsonObject& movement);
    void close();

    bool isLoading() const { return m_loading; }
    // Every text shown in the body, in order, for reading what the dialog says.
    QStringList shownTexts() const;

signals:
    void loaded();

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    void addText(const QString& text, Theme::TextStyle style, Theme::ColorName color);

    ProtectedServices& m_services;
    QVBoxLayout* m_body;
    QJsonObject m_movement;
    Invoice m_invoice;
    bool m_loading = false;
    LatestRequest m_requests;
};
