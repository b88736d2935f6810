#pragma once

#include <QJsonObject>
#include <QWidget>

// One product of the till's grid, painted in one pass so hundreds of them stay cheap: photo or
// coloured letter, name, code, price (the normal one struck through during a promotion), stock
// badge and the quantity already in the cart. An out-of-stock tile is dimmed and inert.
class PosProductTile : public QWidget
{
    Q_OBJECT
public:
    static constexpr int wideWidth = 164;
    static constexpr int wideHeight = 236;
    static constexpr int compactWidth = 148;
    static constexpr int compactHeight = 200;

    explicit PosProductTile(QWidget* parent = nullptr);

    void setProduct(const QJsonObject& product);
    const QJsonObject& product() const { return m_product; }
    void setCartQuantity(double quantity);
    double cartQuantity() const { return m_cartQuantity; }
    void setCompact(bool compact);
    bool isCompact() const { return m_compact; }
    bool isSellable() const { return m_sellable; }

    // The texts shown, for tests and assistive technology.
    QString stockText() const;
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

    QJsonObject m_product;
    double m_cartQuantity = 0;
    bool m_compact = false;
    bool m_sellable = true;
    bool m_hovered = false;
};
