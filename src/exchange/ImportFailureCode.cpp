/*
 * Sorts a failed catalogue write into a short failure code. A CatalogImportError supplies its own
 * diagnostic. Any other exception's text is tested against keyword patterns in a fixed order, and
 * "write" is the fallback.
 */
#include "exchange/ImportFailureCode.h"

#include "app/AppError.h"
#include "exchange/CatalogImportError.h"

#include <QRegularExpression>

namespace {

// The code or key is joined to the detail or message so that the patterns can match either part.
QString failureText(const std::exception& failure)
{
    if (const auto* error = dynamic_cast<const CodeError*>(&failure))
        return error->code() + u' ' + error->detail();
    if (const auto* error = dynamic_cast<const AppError*>(&failure))
        return error->key() + u' ' + error->message();
    return QString::fromUtf8(failure.what());
}

bool mentions(const QString& text, const char* pattern)
{
    // The pattern is compiled on every call and matched anywhere in the text, ignoring case.
    return QRegularExpression(QLatin1String(pattern), QRegularExpression::CaseInsensitiveOption).match(text).hasMatch();
}

} // namespace

QString importFailureCode(const std::exception& failure)
{
    if (const auto* error = dynamic_cast<const CatalogImportError*>(&failure))
        return error->diagnostic();
    const QString text = failureText(failure);
    // The first matching pattern wins, so a text naming both a full disk and a file gives
    // storageFull, not image.
    if (mentions(text, "quota|disk (is )?full|full disk|no space|SQLITE_FULL"))
        return QStringLiteral("storageFull");
    if (mentions(text, "no such (column|table)|has no column|missing (column|table)"))
        return QStringLiteral("schema");
    if (mentions(text, "unique|conflict"))
        return QStringLiteral("conflict");
    if (mentions(text, "image|photo|base64|file|directory|permission"))
        return QStringLiteral("image");
    if (mentions(text, "backup_invalid|backup_too_large"))
        return QStringLiteral("invalid");
    if (mentions(text, "locked|busy"))
        return QStringLiteral("busy");
    return QStringLiteral("write");
}
