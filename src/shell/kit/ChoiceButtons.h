#pragma once

#include <QList>
#include <QWidget>

class Button;

// A row of buttons of which one is the current choice (drawn as the primary button, the
// others as secondary). A click reports the button's value; the owner decides what is
// current, so a choice that fails to save never looks taken.
class ChoiceButtons : public QWidget
{
    Q_OBJECT
public:
    explicit ChoiceButtons(QWidget* parent = nullptr);

    // The button is named "choice_" + value.
    void addChoice(const QString& value, const QString& labelKey);
    void setCurrent(const QString& value);
    QString current() const { return m_current; }
    Button* button(const QString& value) const;

signals:
    void chosen(const QString& value);

protected:
    void changeEvent(QEvent* event) override;

private:
    struct Choice
    {
        QString value;
        QString labelKey;
        Button* button;
    };

    void retranslate();

    QList<Choice> m_choices;
    QString m_current;
};
