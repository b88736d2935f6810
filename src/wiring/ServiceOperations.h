#pragma once

#include <QException>
#include <QHash>
#include <QJsonArray>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <functional>

struct ServiceSet;

// A call that names no known operation or gives arguments of the wrong shape.
class UsageError : public QException
{
public:
    explicit UsageError(QString message)
        : m_message(std::move(message))
        , m_what(m_message.toUtf8())
    {
    }
    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return m_what.constData(); }
    void raise() const override { throw *this; }
    UsageError* clone() const override { return new UsageError(*this); }

private:
    QString m_message;
    QByteArray m_what;
};

// Reads positional JSON arguments, refusing a missing or mistyped one with a UsageError.
class OperationArguments
{
public:
    explicit OperationArguments(QJsonArray values)
        : m_values(std::move(values))
    {
    }
    QJsonValue value(int index) const; // undefined when absent
    QString string(int index) const;
    QString optionalString(int index, const QString& fallback = {}) const;
    double number(int index) const;
    double optionalNumber(int index, double fallback) const;
    // A number within ±2^53 (a time, a sequence, a count), truncated to a whole one.
    qint64 integer(int index) const;
    qint64 optionalInteger(int index, qint64 fallback) const;
    // The same, clamped into the range of an int (list limits).
    int count(int index) const;
    int optionalCount(int index, int fallback) const;
    bool optionalBool(int index, bool fallback) const;
    QJsonObject object(int index) const;
    QJsonArray array(int index) const;
    qsizetype size() const { return m_values.size(); }

private:
    QJsonArray m_values;
};

using ServiceOperation = std::function<QJsonValue(ServiceSet&, const OperationArguments&)>;

// Operations of the service set by "service.operation" name, for the CLI and scripting.
class ServiceOperationRegistry
{
public:
    void add(const QString& name, ServiceOperation operation);
    const ServiceOperation* find(const QString& name) const;
    QStringList names() const;

    // Every feature's operations.
    static const ServiceOperationRegistry& standard();

private:
    QHash<QString, ServiceOperation> m_operations;
};
