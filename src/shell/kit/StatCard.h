#pragma once

#include "shell/kit/Card.h"

class Badge;
class ThemedLabel;

// A figure on a card: its title, the value coloured by its kind, an optional smaller line
// under it and an optional badge (a comparison, a state).
class StatCard : public Card
{
    Q_OBJECT
public:
    enum class Kind
    {
        Neutral,
        Success,
        Danger
    };

    explicit StatCard(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const;
    void setValue(const QString& value, Kind kind = Kind::Neutral);
    QString value() const;
    Kind kind() const { return m_kind; }
    // An empty text hides the line.
    void setNote(const QString& note);
    QString note() const;
    Badge* badge() const { return m_badge; }

private:
    ThemedLabel* m_title;
    ThemedLabel* m_value;
    ThemedLabel* m_note;
    Badge* m_badge;
    Kind m_kind = Kind::Neutral;
};
