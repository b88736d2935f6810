#pragma once

#include "app/CodeError.h"

// A catalogue product that could not be written, named so the user sees which one.
class CatalogImportError : public CodeError
{
public:
    CatalogImportError(QString productName, QString reason, QString diagnostic = {});

    const QString& productName() const { return m_productName; }
    const QString& reason() const { return m_reason; }
    const QString& diagnostic() const { return m_diagnostic; }

    void raise() const override { throw *this; }
    CatalogImportError* clone() const override { return new CatalogImportError(*this); }

private:
    QString m_productName;
    QString m_reason;
    QString m_diagnostic;
};
