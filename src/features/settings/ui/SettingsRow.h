#pragma once

#include "shell/kit/Card.h"
#include "shell/kit/Icons.h"

class ThemedLabel;

// One entry of the settings list: a title, an optional second line and a chevron pointing in
// the reading direction. Clicking it, or Enter / Space with the focus on it, activates it.
class SettingsRow : public Card
{
    Q_OBJECT
public:
    explicit SettingsRow(QWidget* parent = nullptr);

    void setTexts(const QString& title, const QString& secondLine);
    QString title() const;
    QString secondLine() const;
    Icons::Glyph chevron() const;

signals:
    void activated();

protected:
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
    ThemedLabel* m_title;
    ThemedLabel* m_secondLine;
    QWidget* m_chevron;
    bool m_pressed = false;
    bool m_keyboardFocus = false;
};
