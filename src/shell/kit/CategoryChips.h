#pragma once

#include <QJsonArray>
#include <QScrollArea>

#include <optional>

class QHBoxLayout;
class QAbstractButton;

// The till's category filter: "All", one chip per category and "Manage", in a strip that
// scrolls sideways. Tapping the selected category clears the filter.
class CategoryChips : public QScrollArea
{
    Q_OBJECT
public:
    explicit CategoryChips(QWidget* parent = nullptr);

    void setCategories(const QJsonArray& categories);
    std::optional<QString> selected() const { return m_selected; }
    void setSelected(const std::optional<QString>& categoryId);
    QAbstractButton* chip(const QString& categoryId) const; // "" for "All"

signals:
    void selectionChanged(const std::optional<QString>& categoryId);
    void manageRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    void choose(const QString& categoryId);

    QWidget* m_content;
    QHBoxLayout* m_row;
    QJsonArray m_categories;
    std::optional<QString> m_selected;
};
