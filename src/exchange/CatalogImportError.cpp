/*
 * Builds the product failure error: code backup_product_failed, message "name: reason", and the
 * reason as diagnostic when none is given.
 */
#include "exchange/CatalogImportError.h"

CatalogImportError::CatalogImportError(QString productName, QString reason, QString diagnostic)
    : CodeError(QStringLiteral("backup_product_failed"), productName + QStringLiteral(": ") + reason)
    , m_productName(std::move(productName))
    , m_reason(std::move(reason))
    , m_diagnostic(diagnostic.isEmpty() ? m_reason : std::move(diagnostic))
{
}
