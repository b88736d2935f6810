#pragma once

#include "shell/kit/Card.h"

#include <QJsonObject>

class Button;
class ThemedLabel;

// One category in the list: its name, how many products it holds, and its two actions.
class CategoryRow : public Card
{
    Q_OBJECT
public:
    explicit CategoryRow(const QJsonObject& category, QWidget* parent = nullptr);

    QString categoryId() const;
    QString name() const;
    QString nameText() const;
    QString countText() const;
    Button* renameButton() const { return m_rename; }
    Button* deleteButton() const { return m_delete; }

signals:
    void renameRequested();
    void deleteRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QJsonObject m_category;
    ThemedLabel* m_name;
    ThemedLabel* m_count;
    Button* m_rename;
    Button* m_delete;
};
