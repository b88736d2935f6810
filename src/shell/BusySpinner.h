#pragma once

#include <QWidget>

class QVariantAnimation;

// An indeterminate busy indicator: an arc turning in the highlight colour. It turns only
// while visible, so a hidden splash costs nothing.
class BusySpinner : public QWidget
{
    Q_OBJECT
public:
    explicit BusySpinner(int size, QWidget* parent = nullptr);

    bool isSpinning() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QVariantAnimation* m_animation;
    int m_size;
    qreal m_angle = 0;
};
