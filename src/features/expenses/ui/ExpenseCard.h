#pragma once

#include "shell/kit/Card.h"

#include <QJsonObject>

class Button;

// One expense: title, category, amount, the date and the note when there is one. Expenses are
// not edited, only deleted (the screen asks first).
class ExpenseCard : public Card
{
    Q_OBJECT
public:
    explicit ExpenseCard(const QJsonObject& expense, QWidget* parent = nullptr);

    const QJsonObject& expense() const { return m_expense; }
    // Every text the card shows, one per line, for tests.
    QStringList texts() const;
    Button* deleteButton() const { return m_delete; }

signals:
    void deleteRequested(const QJsonObject& expense);

private:
    QJsonObject m_expense;
    Button* m_delete;
};
