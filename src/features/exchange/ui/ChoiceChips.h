#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class ChipButton;

// A wrapping group of chips of which one is the current choice. Labels are asked for again when
// the language changes; every chip takes the focus from Tab and Space picks it.
class ChoiceChips : public QWidget
{
    Q_OBJECT
public:
    explicit ChoiceChips(QWidget* parent = nullptr);

    // The chip is named `namePrefix` + value.
    void addChoice(const QString& value, std::function<QString()> label, const QString& namePrefix);
    void clear();
    void setCurrent(const QString& value);
    QString current() const { return m_current; }
    ChipButton* chip(const QString& value) const;
    QList<ChipButton*> chips() const;

signals:
    void chosen(const QString& value);

protected:
    void changeEvent(QEvent* event) override;

private:
    struct Choice
    {
        QString value;
        std::function<QString()> label;
        ChipButton* chip;
    };

    QList<Choice> m_choices;
    QString m_current;
};
