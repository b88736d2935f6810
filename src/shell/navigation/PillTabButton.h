#pragma once

#include "shell/navigation/NavigationIcons.h"

#include <QAbstractButton>

// One tab of the pill bar: its icon over its label, light on the dark pill; the active one
// brighter, drawn over the bar's bubble. Enter and Space open it.
class PillTabButton : public QAbstractButton
{
    Q_OBJECT
public:
    PillTabButton(NavigationIcons::Glyph glyph, const QString& labelKey, QWidget* parent = nullptr);

    void setActive(bool active);
    bool isActive() const { return m_active; }
    void setIconSize(int size);
    // The key combination that opens this tab, shown in its tooltip.
    void setShortcutText(const QString& keys);
    void retranslate();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    NavigationIcons::Glyph m_glyph;
    QString m_labelKey;
    QString m_shortcutText;
    int m_iconSize = 22;
    bool m_active = false;
};
