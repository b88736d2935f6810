#pragma once

#include "shell/kit/ActivatableCard.h"

class ThemedLabel;

// One entry of the settings list: a title, an optional second line and a chevron pointing in
// the reading direction.
class SettingsRow : public ActivatableCard
{
    Q_OBJECT
public:
    explicit SettingsRow(QWidget* parent = nullptr);

    void setTexts(const QString& title, const QString& secondLine);
    QString title() const;
    QString secondLine() const;

private:
    ThemedLabel* m_title;
    ThemedLabel* m_secondLine;
};
