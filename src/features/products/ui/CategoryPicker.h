#pragma once

#include <QJsonArray>
#include <QWidget>

class ChipButton;
class QHBoxLayout;
class ThemedLabel;

// The product's category: "No category" and one chip per category; choosing the chosen one
// clears it. Hidden while there are no categories.
class CategoryPicker : public QWidget
{
    Q_OBJECT
public:
    explicit CategoryPicker(QWidget* parent = nullptr);

    void setCategories(const QJsonArray& categories);
    // Empty: no category.
    QString selectedId() const { return m_selected; }
    void setSelectedId(const QString& id);
    // "" for "No category".
    ChipButton* chip(const QString& id) const;

signals:
    void selectionChanged(const QString& id);

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    void syncChecks();

    ThemedLabel* m_title;
    QWidget* m_chips;
    QHBoxLayout* m_row;
    QJsonArray m_categories;
    QString m_selected;
};
