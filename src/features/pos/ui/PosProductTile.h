#pragma once

#include <QJsonObject>
#include <QWidget>

// One product of the till's grid, painted in one pass so hundreds of them stay cheap: photo or
// coloured letter (with the stock badge and the quantity already in the cart on it), name, code
// and price (the normal one struck through during a promotion). The grid sets its width; an
// out-of-stock tile is dimmed and inert.
class QFontMetricsF;
class QPainter;

class PosProductTile : public QWidget
{
    Q_OBJECT
public:
    static constexpr int minimumWidth = 120;
    static constexpr int wideHeight = 148;
    static constexpr int compactHeight = 132;

    explicit PosProductTile(QWidget* parent = nullptr);

    void setProduct(const QJsonObject& product);
    const QJsonObject& product() const { return m_product; }
    void setCartQuantity(double quantity);
    double cartQuantity() const { return m_cartQuantity; }
    void setCompact(bool compact);
    bool isCompact() const { return m_compact; }
    bool isSellable() const { return m_sellable; }

    // The texts shown, for tests and assistive technology: the stock in words and its short
    // form on the badge.
    QString stockText() const;
    QString stockBadgeText() const;
    QString priceText() const;

    QSize sizeHint() const override;

signals:
    void activated(const QJsonObject& product);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void paintPhoto(QPainter& painter, const QRectF& box) const;
    // The name on two lines at most, cut with an ellipsis.
    static QStringList nameLines(const QString& name, const QFontMetricsF& metrics, qreal width);

    QJsonObject m_product;
    double m_cartQuantity = 0;
    bool m_compact = false;
    bool m_sellable = true;
    bool m_hovered = false;
};
