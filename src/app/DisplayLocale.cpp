#include "app/DisplayLocale.h"

#include "app/Translator.h"

bool displaysArabic()
{
    // Decided on every call, so both helpers follow a change of language at once.
    return Translator::language() == Language::Arabic;
}

const QLocale& displayLocale()
{
    // Both locales are built once; each call only picks one.
    static const QLocale arabic(QLocale::Arabic, QLocale::Algeria);
    static const QLocale french(QLocale::French, QLocale::Algeria);
    return displaysArabic() ? arabic : french;
}
