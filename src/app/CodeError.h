#pragma once

#include <QException>
#include <QString>

// An internal failure carried as a short text code ("backup_invalid", "cash.invalid") that a
// screen maps to a message. The detail is for the developer's log only.
class CodeError : public QException
{
public:
    explicit CodeError(QString code, QString detail = {});

    const QString& code() const { return m_code; }
    const QString& detail() const { return m_detail; }

    const char* what() const noexcept override { return m_what.constData(); }
    void raise() const override { throw *this; }
    CodeError* clone() const override { return new CodeError(*this); }

private:
    QString m_code;
    QString m_detail;
    QByteArray m_what;
};
