/*
 * Owns one QTranslator for Qt's own qtbase texts and keeps at most one copy of it installed. It
 * swaps the translator on each language change and removes it on destruction.
 */
#include "shell/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcQtTranslations, "tillvane.shell")

QtTranslations::QtTranslations(QObject* parent)
    : QObject(parent)
{
}

QtTranslations::~QtTranslations()
{
    if (m_installed)
        QCoreApplication::removeTranslator(&m_translator);
}

bool QtTranslations::setLanguage(const QString& language)
{
    // Asking again for the current language only reports whether its translator is installed.
    if (language == m_language)
        return m_installed;
    m_language = language;
    if (m_installed) {
        QCoreApplication::removeTranslator(&m_translator);
        m_installed = false;
    }
    const QString directory = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // If loading fails, the previous translator stays removed, so Qt's own texts show
    // untranslated.
    if (!m_translator.load(QStringLiteral("qtbase_") + language, directory)) {
        qCWarning(lcQtTranslations) << "Qt translations not found for" << language << "in" << directory;
        return false;
    }
    m_installed = QCoreApplication::installTranslator(&m_translator);
    return m_installed;
}
