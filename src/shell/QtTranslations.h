#pragma once

#include <QObject>
#include <QString>
#include <QTranslator>

// Qt's own texts (standard buttons, file dialogs, context menus) in the active language,
// from the qtbase_<language> catalogue that ships with Qt.
class QtTranslations : public QObject
{
    Q_OBJECT
public:
    explicit QtTranslations(QObject* parent = nullptr);
    ~QtTranslations() override;

    // Swaps the installed catalogue for the one of `language` ("ar" or "fr"). False when that
    // catalogue could not be loaded; Qt then shows its English texts.
    bool setLanguage(const QString& language);
    const QString& language() const { return m_language; }

private:
    QTranslator m_translator;
    QString m_language;
    bool m_installed = false;
};
