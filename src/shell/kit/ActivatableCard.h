#pragma once

#include "shell/kit/Card.h"
#include "shell/kit/Icons.h"

class QPainter;

// A card that acts as one big button: a click, or Enter / Space with the focus on it, emits
// activated(). A primary outline shows hover and keyboard focus, and a chevron pointing in the
// reading direction is drawn in the box that chevronBox() gives the subclass to lay out.
class ActivatableCard : public Card
{
    Q_OBJECT
public:
    explicit ActivatableCard(int chevronSize, QWidget* parent = nullptr);

    // The chevron drawn now: left in right-to-left, right otherwise.
    Icons::Glyph chevron() const;

signals:
    void activated();

protected:
    QWidget* chevronBox() const { return m_chevron; }
    // Drawn over the card and under the outline: icons the subclass owns.
    virtual void paintDecorations(QPainter& painter);

    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QWidget* m_chevron;
    bool m_pressed = false;
};
