#pragma once

#include <QJsonArray>
#include <QJsonValue>
#include <QString>

class LocalStore;

// Product categories: a flat list of names that products point at through category_id.
// Holds no lock of its own: every caller runs under the data lock.
class CategoriesRepository
{
public:
    explicit CategoriesRepository(LocalStore& store);

    // Sorted by name with Arabic collation; empty when the collection cannot be read.
    QJsonArray getAllCategories();
    // The category record, or null.
    QJsonValue getCategoryById(const QString& id);
    // The new id. A blank name fails with categories.nameRequired.
    QString createCategory(const QString& name);
    void updateCategory(const QString& id, const QString& name);
    // Drops the category, then unlinks every product that pointed at it.
    void deleteCategory(const QString& id);
    // Every category with productCount, its products not archived (is_active false).
    QJsonArray getCategoriesWithCounts();

private:
    LocalStore& m_store;
};
