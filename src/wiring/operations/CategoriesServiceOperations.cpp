/*
 * Maps categories.* names onto the categories repository. Identifiers and names arrive as texts,
 * reads return the repository's JSON, and update and delete answer null.
 */
#include "wiring/operations/CategoriesServiceOperations.h"

#include "features/categories/services/CategoriesRepository.h"
#include "services/ServiceSet.h"
#include "wiring/ServiceOperations.h"

void registerCategoriesServiceOperations(ServiceOperationRegistry& registry)
{
    using Args = OperationArguments;
    registry.add(QStringLiteral("categories.getAllCategories"),
        [](ServiceSet& s, const Args&) -> QJsonValue { return s.categories->getAllCategories(); });
    registry.add(QStringLiteral("categories.getCategoryById"),
        [](ServiceSet& s, const Args& a) -> QJsonValue { return s.categories->getCategoryById(a.string(0)); });
    registry.add(QStringLiteral("categories.createCategory"),
        [](ServiceSet& s, const Args& a) -> QJsonValue { return s.categories->createCategory(a.string(0)); });
    registry.add(QStringLiteral("categories.updateCategory"), [](ServiceSet& s, const Args& a) -> QJsonValue {
        // Both texts are required and are passed in the same order they arrive.
        s.categories->updateCategory(a.string(0), a.string(1));
        return QJsonValue::Null;
    });
    registry.add(QStringLiteral("categories.deleteCategory"), [](ServiceSet& s, const Args& a) -> QJsonValue {
        s.categories->deleteCategory(a.string(0));
        // Delete answers null. Whether an unknown id fails is up to the repository.
        return QJsonValue::Null;
    });
    // Takes no arguments, and any given are ignored.
    registry.add(QStringLiteral("categories.getCategoriesWithCounts"),
        [](ServiceSet& s, const Args&) -> QJsonValue { return s.categories->getCategoriesWithCounts(); });
}
