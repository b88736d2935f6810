#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// The operation id of one checkout: the same for as long as the sale asked for is the same, so
// pressing again after a failure the till could not see through (the store committed, the answer
// was lost) answers the sale already recorded instead of recording it twice.
class CheckoutAttempt
{
public:
    // `input` with an operation id: the previous attempt's when the input has not changed.
    QJsonObject withOperationId(QJsonObject input);
    // The sale was recorded: the next checkout is a new one.
    void recorded();

private:
    QString m_operationId;
    QByteArray m_request;
};
