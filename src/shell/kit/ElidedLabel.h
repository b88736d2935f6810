#pragma once

#include "shell/kit/ThemedLabel.h"

// A one-line themed label that shortens its text with an ellipsis to the width it gets (the full
// text then shows as its tooltip); for names beside amounts that must never be cut.
class ElidedLabel : public ThemedLabel
{
    Q_OBJECT
public:
    ElidedLabel(Theme::TextStyle style, Theme::ColorName color, QWidget* parent = nullptr);

    void setFullText(const QString& text);
    const QString& fullText() const { return m_full; }
    bool isElided() const { return text() != m_full; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void elide();

    QString m_full;
};
