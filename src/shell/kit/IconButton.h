#pragma once

#include "shell/kit/Icons.h"

#include <QAbstractButton>

// A borderless button showing one line icon in the muted text colour. It has no visible
// text, so its owner gives it an accessible name.
class IconButton : public QAbstractButton
{
    Q_OBJECT
public:
    IconButton(Icons::Glyph glyph, int iconSize, QWidget* parent = nullptr);

    Icons::Glyph glyph() const { return m_glyph; }
    void setGlyph(Icons::Glyph glyph);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Icons::Glyph m_glyph;
    int m_iconSize;
};
