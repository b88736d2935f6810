#pragma once

#include "shell/kit/Icons.h"

#include <QAbstractButton>

// The header's back button: a chevron pointing against the reading direction and the word
// for "back", in the primary colour.
class BackButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit BackButton(QWidget* parent = nullptr);

    // The chevron drawn now: right in right-to-left, left otherwise.
    Icons::Glyph chevron() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
};
