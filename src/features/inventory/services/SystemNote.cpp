#include "features/inventory/services/SystemNote.h"

#include "app/Translator.h"

namespace {

// Older tables wrote the French apostrophe straight.
QString comparableNote(const QString& text)
{
    return QString(text).replace(QChar(0x2019), QLatin1Char('\'')).trimmed();
}

} // namespace

QString SystemNote::displayText(const QString& stored)
{
    // The notes the system writes into the stock history: a sale, a deleted sale's return and a purchase.
    static const QStringList systemKeys { QStringLiteral("message135"), QStringLiteral("message302"),
        QStringLiteral("message394") };
    const QString note = comparableNote(stored);
    if (note.isEmpty())
        return stored;
    for (const QString& key : systemKeys) {
        for (const Language language : { Language::Arabic, Language::French }) {
            if (comparableNote(Translator::translate(language, key)) == note)
                return t(key);
        }
    }
    return stored;
}
