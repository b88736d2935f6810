#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class Preferences;
class Router;
class ScreenRegistry;
class SettingsDialog;
class SettingsRow;
class StoreProfile;
class ThemedLabel;

// The list from which every setting and secondary tool is reached, in a fixed order. Small
// settings open a dialog over the list (one at a time); the others open their screen, and
// are listed only once that screen is registered. The preferences error shows at the top;
// an information card with the program's version closes the list.
class SettingsScreen : public QWidget
{
    Q_OBJECT
public:
    SettingsScreen(Preferences& preferences, StoreProfile& storeProfile, ScreenRegistry& screens, Router& router,
        QWidget* parent = nullptr);
    ~SettingsScreen() override;

    // The ids of the rows shown, in order ("store", "currency", …).
    QStringList shownIds() const;
    SettingsRow* row(const QString& id) const;
    SettingsDialog* openDialog() const;
    // Opens the dialog of a dialog entry, closing the one open.
    void openDialogFor(const QString& id);

protected:
    void changeEvent(QEvent* event) override;

private:
    struct Entry
    {
        QString id;
        QString titleKey;
        std::function<QString()> secondLine;
        QString path; // empty for dialog entries
        SettingsRow* row = nullptr;
    };

    void buildEntries();
    void updateVisibility();
    void retranslate();

    Preferences& m_preferences;
    StoreProfile& m_storeProfile;
    ScreenRegistry& m_screens;
    Router& m_router;
    QList<Entry> m_entries;
    QPointer<SettingsDialog> m_dialog;
    ThemedLabel* m_infoName;
    ThemedLabel* m_infoTagline;
};
