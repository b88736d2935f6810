#pragma once

#include "shell/kit/Modal.h"

#include <QJsonArray>

class QVBoxLayout;

// What the offers of the period cost and earned: the margin given up, the margin kept and the
// margin there would have been, then each product's share.
class OfferImpactDialog : public Modal
{
    Q_OBJECT
public:
    static constexpr int maxWidth = 560;

    explicit OfferImpactDialog(QWidget* host);

    void showImpact(const QJsonArray& products, bool hidden);
    // Every text shown in the body, in order.
    QStringList shownTexts() const;

private:
    void rebuild();

    QVBoxLayout* m_body;
    QJsonArray m_products;
    bool m_hidden = false;
};
