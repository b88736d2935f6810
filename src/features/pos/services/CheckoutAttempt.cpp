/*
 * Reuses one operation id for as long as the request stays the same.
 */
#include "features/pos/services/CheckoutAttempt.h"

#include "app/Uuid.h"

#include <QJsonDocument>

QJsonObject CheckoutAttempt::withOperationId(QJsonObject input)
{
    // Removed before the comparison, so an id carried in from the last attempt does not make the
    // same sale look different.
    input.remove(QStringLiteral("operation_id"));
    const QByteArray request = QJsonDocument(input).toJson(QJsonDocument::Compact);
    if (m_operationId.isEmpty() || request != m_request) {
        m_operationId = generateUUID();
        m_request = request;
    }
    input.insert(QStringLiteral("operation_id"), m_operationId);
    return input;
}

void CheckoutAttempt::recorded()
{
    m_operationId.clear();
    m_request.clear();
}
