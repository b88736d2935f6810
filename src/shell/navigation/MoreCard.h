#pragma once

#include "shell/kit/Card.h"
#include "shell/kit/Icons.h"
#include "shell/navigation/NavigationIcons.h"

class ThemedLabel;

// One entry of the More screen: its icon, title and a description of at most two lines,
// and a chevron pointing in the reading direction. Clicking it, or Enter / Space with the
// focus on it, activates it.
class MoreCard : public Card
{
    Q_OBJECT
public:
    MoreCard(NavigationIcons::Glyph glyph, const QString& titleKey, const QString& descriptionKey,
        QWidget* parent = nullptr);

    // The chevron drawn now: left in right-to-left, right otherwise.
    Icons::Glyph chevron() const;
    QString title() const;
    QString description() const;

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
    void retranslate();

    NavigationIcons::Glyph m_glyph;
    QString m_titleKey;
    QString m_descriptionKey;
    QWidget* m_icon;
    QWidget* m_chevron;
    ThemedLabel* m_title;
    ThemedLabel* m_description;
    bool m_pressed = false;
    bool m_keyboardFocus = false;
};
