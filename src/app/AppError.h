#pragma once

#include <QException>
#include <QString>
#include <QVariantMap>

// A refusal the user reads: a message key with its parameters. The message is the key's text
// in the language active when the error was raised; errorMessage() re-translates it later.
class AppError : public QException
{
public:
    explicit AppError(QString key, QVariantMap params = {});

    const QString& key() const { return m_key; }
    const QVariantMap& params() const { return m_params; }
    const QString& message() const { return m_message; }
    QString name() const { return QStringLiteral("AppError"); }

    const char* what() const noexcept override { return m_what.constData(); }
    void raise() const override { throw *this; }
    AppError* clone() const override { return new AppError(*this); }

private:
    QString m_key;
    QVariantMap m_params;
    QString m_message;
    QByteArray m_what;
};
