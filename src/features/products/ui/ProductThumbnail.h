#pragma once

#include <QJsonObject>
#include <QWidget>

// A product's photo, or the first letter of its name when it has none.
class ProductThumbnail : public QWidget
{
    Q_OBJECT
public:
    static constexpr int side = 40;

    explicit ProductThumbnail(const QJsonObject& product, QWidget* parent = nullptr);

    QSize sizeHint() const override { return { side, side }; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QJsonObject m_product;
};
