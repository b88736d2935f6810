#pragma once

#include <QString>

// A stock movement's note as the reader reads it. The system writes its own notes ("Vente") in
// the language of the moment; shown later, such a note reads in the current language. A note
// typed by someone shows as written.
class SystemNote
{
public:
    static QString displayText(const QString& stored);
};
