#pragma once

#include "shell/kit/ActivatableCard.h"
#include "shell/navigation/NavigationIcons.h"

class ThemedLabel;

// One entry of the More screen: its icon, title and a description of at most two lines,
// and a chevron pointing in the reading direction.
class MoreCard : public ActivatableCard
{
    Q_OBJECT
public:
    MoreCard(NavigationIcons::Glyph glyph, const QString& titleKey, const QString& descriptionKey,
        QWidget* parent = nullptr);

    QString title() const;
    QString description() const;

protected:
    void paintDecorations(QPainter& painter) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    NavigationIcons::Glyph m_glyph;
    QString m_titleKey;
    QString m_descriptionKey;
    QWidget* m_icon;
    ThemedLabel* m_title;
    ThemedLabel* m_description;
};
