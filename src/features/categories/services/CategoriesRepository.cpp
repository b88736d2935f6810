/*
 * Keeps product categories as one JSON array in the local store and loads and saves the whole
 * array on each change. Names are trimmed and checked before any store access, so validation
 * errors are thrown without being logged. Read paths log failures and return empty or null
 * results, while write paths log and rethrow. Deleting a category also rewrites the products
 * collection to drop references to it, and the product counts are read from that same collection,
 * skipping products marked inactive.
 */
#include "features/categories/services/CategoriesRepository.h"

#include "app/AppError.h"
#include "app/Clock.h"
#include "app/ErrorMessage.h"
#include "app/Uuid.h"
#include "services/BoundaryLimits.h"
#include "services/TextBoundary.h"
#include "store/LocalStore.h"
#include "store/WebKeys.h"

#include <QCollator>
#include <QHash>
#include <QJsonObject>
#include <QLocale>
#include <QLoggingCategory>

#include <algorithm>
#include <exception>

Q_LOGGING_CATEGORY(lcCategories, "tillvane.categories")

namespace {
const QString idField = QStringLiteral("id");
const QString nameField = QStringLiteral("name");
const QString categoryIdField = QStringLiteral("category_id");

// Returns the trimmed name, which is what gets stored. A name that is empty after trimming throws
// categories.nameRequired before the length limit is checked.
QString requireName(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        throw AppError(QStringLiteral("categories.nameRequired"));
    TextBoundary::require(trimmed, BoundaryLimits::maxNameLength);
    return trimmed;
}

// Only meaningful inside a catch block, since it describes std::current_exception().
void logFailure(const char* context)
{
    qCWarning(lcCategories).noquote() << context << describeFailure(std::current_exception());
}

// Only the value false archives a product here; 0 still counts.
bool isArchived(const QJsonObject& product)
{
    const QJsonValue active = product.value(QStringLiteral("is_active"));
    return active.isBool() && !active.toBool();
}
} // namespace

CategoriesRepository::CategoriesRepository(LocalStore& store)
    : m_store(store)
{
}

// A store read failure is logged and gives an empty array, the same result as having no
// categories.
QJsonArray CategoriesRepository::getAllCategories()
{
    QJsonArray stored;
    try {
        stored = m_store.webLoad(WebKeys::categories);
    } catch (...) {
        logFailure("Error fetching categories:");
        return {};
    }
    QList<QJsonObject> categories;
    categories.reserve(stored.size());
    for (const QJsonValue& value : stored)
        categories.append(value.toObject());

    // stable_sort keeps the stored order among categories whose names compare equal under Arabic
    // collation.
    QCollator collator { QLocale(QLocale::Arabic) };
    std::stable_sort(categories.begin(), categories.end(), [&collator](const QJsonObject& a, const QJsonObject& b) {
        return collator.compare(a.value(nameField).toString(), b.value(nameField).toString()) < 0;
    });
    QJsonArray result;
    for (const QJsonObject& category : categories)
        result.append(category);
    return result;
}

// A linear scan. An unknown id and a failed read both end in null, and only the failure is logged.
QJsonValue CategoriesRepository::getCategoryById(const QString& id)
{
    try {
        for (const QJsonValue& value : m_store.webLoad(WebKeys::categories)) {
            if (value.toObject().value(idField).toString() == id)
                return value;
        }
    } catch (...) {
        logFailure("Error fetching category:");
    }
    return QJsonValue::Null;
}

// Reads the whole array, appends the new record with a fresh UUID and the current time in
// milliseconds, then saves the whole array back.
QString CategoriesRepository::createCategory(const QString& name)
{
    const QString trimmed = requireName(name);
    try {
        QJsonArray categories = m_store.webLoad(WebKeys::categories);
        const QString id = generateUUID();
        categories.append(
            QJsonObject { { idField, id }, { nameField, trimmed }, { QStringLiteral("created_at"), Clock::nowMs() } });
        m_store.webSave(WebKeys::categories, categories);
        return id;
    } catch (...) {
        logFailure("Error creating category:");
        throw;
    }
}

// An id that matches nothing saves nothing and raises no error. Only the first matching record is
// renamed.
void CategoriesRepository::updateCategory(const QString& id, const QString& name)
{
    const QString trimmed = requireName(name);
    try {
        QJsonArray categories = m_store.webLoad(WebKeys::categories);
        for (qsizetype i = 0; i < categories.size(); ++i) {
            QJsonObject category = categories.at(i).toObject();
            if (category.value(idField).toString() != id)
                continue;
            category.insert(nameField, trimmed);
            categories.replace(i, category);
            m_store.webSave(WebKeys::categories, categories);
            return;
        }
    } catch (...) {
        logFailure("Error updating category:");
        throw;
    }
}

// An unknown id still rewrites both collections, with their contents unchanged.
void CategoriesRepository::deleteCategory(const QString& id)
{
    try {
        // Two saves, not one batch: a failure between them leaves the category already gone.
        QJsonArray categories = m_store.webLoad(WebKeys::categories);
        QJsonArray remaining;
        for (const QJsonValue& value : categories) {
            if (value.toObject().value(idField).toString() != id)
                remaining.append(value);
        }
        m_store.webSave(WebKeys::categories, remaining);

        QJsonArray products = m_store.webLoad(WebKeys::products);
        for (qsizetype i = 0; i < products.size(); ++i) {
            QJsonObject product = products.at(i).toObject();
            const QJsonValue categoryId = product.value(categoryIdField);
            // Only a string category_id equal to the id is unlinked. The key is removed rather
            // than set to null, so the product reads as having no category.
            if (!categoryId.isString() || categoryId.toString() != id)
                continue;
            product.remove(categoryIdField);
            products.replace(i, product);
        }
        m_store.webSave(WebKeys::products, products);
    } catch (...) {
        logFailure("Error deleting category:");
        throw;
    }
}

// Starts from the sorted list, so the result keeps name order. Example: three products in category
// A, one with is_active false, give A a productCount of 2.
QJsonArray CategoriesRepository::getCategoriesWithCounts()
{
    const QJsonArray categories = getAllCategories();
    QHash<QString, int> counts;
    try {
        for (const QJsonValue& value : m_store.webLoad(WebKeys::products)) {
            const QJsonObject product = value.toObject();
            const QJsonValue categoryId = product.value(categoryIdField);
            if (categoryId.isString() && !isArchived(product))
                ++counts[categoryId.toString()];
        }
    } catch (...) {
        logFailure("Error counting category products:");
        // If the products cannot be read, the categories are still returned, each with a count of
        // 0.
        counts.clear();
    }
    QJsonArray result;
    for (const QJsonValue& value : categories) {
        QJsonObject category = value.toObject();
        // Categories that no active product points at get 0.
        category.insert(QStringLiteral("productCount"), counts.value(category.value(idField).toString(), 0));
        result.append(category);
    }
    return result;
}
