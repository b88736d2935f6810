#pragma once

#include <QAbstractButton>

class QLabel;
class ThemedLabel;

// A tick box with a title and the explanation of what ticking it does; the box shows "✓" while
// ticked. The whole row toggles it.
class TickOption : public QAbstractButton
{
    Q_OBJECT
public:
    explicit TickOption(QWidget* parent = nullptr);

    void setTexts(const QString& title, const QString& impact);
    // What the box shows: "✓" or nothing.
    QString tickText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    void applyTheme();

    QLabel* m_box;
    ThemedLabel* m_title;
    ThemedLabel* m_impact;
};
