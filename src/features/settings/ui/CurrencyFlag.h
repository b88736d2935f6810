#pragma once

#include <QWidget>

class QPainter;

// The flag of the country of a supported currency, drawn in simplified shapes (stripes,
// crescents, stars) so it needs no image files and stays sharp. Flags are not mirrored.
class CurrencyFlag : public QWidget
{
    Q_OBJECT
public:
    static constexpr int flagWidth = 30;
    static constexpr int flagHeight = 20;

    explicit CurrencyFlag(const QString& currencyCode, QWidget* parent = nullptr);

    static void paint(QPainter& painter, const QString& currencyCode, const QRectF& box);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_code;
};
