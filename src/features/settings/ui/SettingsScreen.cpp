/*
 * Builds the settings list from a table of entries, one SettingsRow per entry, followed by an
 * information card. Each entry pairs an id with a title key, a function that yields the current
 * second line, and a route. A row with a route pushes it on the Router; a row without one opens
 * the matching SettingsDialog, one at a time. updateVisibility hides routed rows whose screen is
 * not registered. retranslate rewrites every text on a language change and whenever Preferences or
 * StoreProfile change, so second lines such as the currency stay current.
 */
#include "features/settings/ui/SettingsScreen.h"

#include "app/AppConstants.h"
#include "app/Translator.h"
#include "features/settings/ui/AlertsDialog.h"
#include "features/settings/ui/CurrencyTaxDialog.h"
#include "features/settings/ui/LanguageDialog.h"
#include "features/settings/ui/PreferencesErrorBanner.h"
#include "features/settings/ui/SettingsRow.h"
#include "features/settings/ui/StoreNameDialog.h"
#include "features/settings/ui/ThemeDialog.h"
#include "settings/Preferences.h"
#include "settings/StoreProfile.h"
#include "shell/AppLogo.h"
#include "shell/kit/Card.h"
#include "shell/kit/CentredScrollPage.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/navigation/Router.h"
#include "shell/navigation/ScreenRegistry.h"
#include "shell/theme/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Wider rows would only spread a short title and its chevron apart.

QString keyText(const char* key)
{
    // Translates at call time, so each call follows the active language.
    return t(QString::fromLatin1(key));
}

} // namespace

SettingsScreen::SettingsScreen(
    Preferences& preferences, StoreProfile& storeProfile, ScreenRegistry& screens, Router& router, QWidget* parent)
    : QWidget(parent)
    , m_preferences(preferences)
    , m_storeProfile(storeProfile)
    , m_screens(screens)
    , m_router(router)
    , m_infoName(new ThemedLabel(Theme::TextStyle::H3, &Theme::Colors::textPrimary, ThemedLabel::Placement::Centre))
    , m_infoTagline(
          new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::textSecondary, ThemedLabel::Placement::Centre))
{
    setObjectName(QStringLiteral("settingsScreen"));
    auto* content = new QWidget;
    content->setMaximumWidth(Theme::ContentWidth::screen);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(Theme::Spacing::lg, Theme::Spacing::lg, Theme::Spacing::lg, Theme::Spacing::lg);
    column->setSpacing(Theme::Spacing::sm);
    column->addWidget(new PreferencesErrorBanner(preferences, content));

    // The table must exist before the loop below gives each entry its row.
    buildEntries();
    for (Entry& entry : m_entries) {
        entry.row = new SettingsRow(content);
        entry.row->setObjectName(QStringLiteral("settingsRow_") + entry.id);
        // The id and path are copied so the click handler holds values, not references into
        // m_entries.
        const QString id = entry.id;
        const QString path = entry.path;
        connect(entry.row, &SettingsRow::activated, this, [this, id, path] {
            // An empty path marks an entry handled by a dialog on this screen.
            if (path.isEmpty())
                openDialogFor(id);
            else
                m_router.push(path);
        });
        column->addWidget(entry.row);
    }

    // The information card: logo, what the program is, its version and its promise.
    auto* info = new Card(content);
    info->setObjectName(QStringLiteral("settingsInfo"));
    auto* version
        = new ThemedLabel(Theme::TextStyle::Caption, &Theme::Colors::textMuted, ThemedLabel::Placement::Centre, info);
    version->setObjectName(QStringLiteral("settingsVersion"));
    // The version is set once; it has no translation.
    version->setText(QStringLiteral("v") + AppConfig::version());
    m_infoName->setObjectName(QStringLiteral("settingsInfoName"));
    m_infoTagline->setObjectName(QStringLiteral("settingsInfoTagline"));
    info->contentLayout()->setSpacing(Theme::Spacing::xs);
    info->contentLayout()->addWidget(new AppLogo(40, info), 0, Qt::AlignHCenter);
    info->addWidget(m_infoName);
    info->addWidget(version);
    info->addWidget(m_infoTagline);
    column->addSpacing(Theme::Spacing::md);
    column->addWidget(info);
    column->addStretch(1);

    placeCentredScrolling(this, content);

    // Rows for screens registered after this screen appear as soon as those screens are added.
    connect(&m_screens, &ScreenRegistry::screenAdded, this, &SettingsScreen::updateVisibility);
    connect(&m_preferences, &Preferences::changed, this, &SettingsScreen::retranslate);
    connect(&m_storeProfile, &StoreProfile::changed, this, &SettingsScreen::retranslate);
    updateVisibility();
    retranslate();
}

SettingsScreen::~SettingsScreen()
{
    // The dialog floats over the window, not over this screen: it goes with it.
    if (m_dialog)
        m_dialog->close();
}

void SettingsScreen::buildEntries()
{
    // fixed turns a key into a function that translates on every call; none always yields an empty
    // line, which SettingsRow hides; screen only converts the path.
    const auto fixed = [](const char* key) { return [key] { return keyText(key); }; };
    const auto none = [] { return QString(); };
    const auto screen = [](const char* path) { return QString::fromLatin1(path); };
    // Rows appear in this order; {} as the path routes the click to openDialogFor.
    m_entries = {
        { QStringLiteral("store"), QStringLiteral("message065"),
            [this] {
                // An empty store name shows the message064 text instead.
                return m_storeProfile.storeName().isEmpty() ? t(QStringLiteral("message064"))
                                                            : m_storeProfile.storeName();
            },
            {} },
        { QStringLiteral("stores"), QStringLiteral("multiStore.title"), fixed("multiStore.subtitle"), {} },
        { QStringLiteral("currency"), QStringLiteral("message066"),
            [this] {
                return t(
                    QStringLiteral("message103"), { { QStringLiteral("value0"), m_preferences.values().currency } });
            },
            {} },
        { QStringLiteral("cash"), QStringLiteral("cash.balance"), fixed("cash.log"), screen("/cash") },
        { QStringLiteral("digital"), QStringLiteral("digital.title"), fixed("digital.settingsDescription"),
            screen("/digital") },
        { QStringLiteral("data"), QStringLiteral("data.title"), fixed("data.description"), screen("/data") },
        { QStringLiteral("language"), QStringLiteral("message067"),
            [this] {
                // Only the code "fr" names French; any other code shows the message093 text.
                const bool french = m_preferences.values().language == QLatin1String("fr");
                return t(QStringLiteral("message104"),
                    { { QStringLiteral("value0"),
                        t(french ? QStringLiteral("language.french") : QStringLiteral("message093")) } });
            },
            {} },
        { QStringLiteral("theme"), QStringLiteral("settings.themeTitle"), fixed("settings.themeHint"), {} },
        { QStringLiteral("backup"), QStringLiteral("backup.title"), fixed("backup.desc"), screen("/backup") },
        { QStringLiteral("privacy"), QStringLiteral("privacy.title"), fixed("privacy.desc"), screen("/privacy") },
        { QStringLiteral("team"), QStringLiteral("team.title"), none, screen("/team") },
        { QStringLiteral("partners"), QStringLiteral("partners.title"), none, screen("/partners") },
        { QStringLiteral("lan"), QStringLiteral("lan.title"), none, screen("/lan-sync") },
        { QStringLiteral("printer"), QStringLiteral("printer.title"), none, screen("/printer") },
        { QStringLiteral("categories"), QStringLiteral("categories.title"), fixed("categories.settingsDescription"),
            screen("/categories") },
        { QStringLiteral("cloud"), QStringLiteral("cloud.title"), fixed("cloud.settingsDescription"),
            screen("/cloud-storage") },
        { QStringLiteral("account"), QStringLiteral("message069"), none, screen("/account") },
        { QStringLiteral("notifications"), QStringLiteral("message071"),
            [this] {
                return t(m_preferences.values().notificationsEnabled ? QStringLiteral("message105")
                                                                     : QStringLiteral("message106"));
            },
            {} },
        { QStringLiteral("transfer"), QStringLiteral("io.settingsTitle"), fixed("io.settingsDescription"),
            screen("/import-export") },
        { QStringLiteral("hourly"), QStringLiteral("hourly.title"), none, screen("/hourly-reports") },
        { QStringLiteral("shortcuts"), QStringLiteral("shortcuts.title"), fixed("shortcuts.hint"),
            screen("/shortcuts") },
        { QStringLiteral("update"), QStringLiteral("update.check"), none, screen("/check-update") },
    };
}

// Ids come in table order and include only rows not explicitly hidden.
QStringList SettingsScreen::shownIds() const
{
    QStringList ids;
    for (const Entry& entry : m_entries)
        if (!entry.row->isHidden())
            ids.append(entry.id);
    return ids;
}

SettingsDialog* SettingsScreen::openDialog() const
{
    return m_dialog;
}

// Returns nullptr for an id that is not in the table.
SettingsRow* SettingsScreen::row(const QString& id) const
{
    for (const Entry& entry : m_entries)
        if (entry.id == id)
            return entry.row;
    return nullptr;
}

void SettingsScreen::openDialogFor(const QString& id)
{
    SettingsDialog* dialog = nullptr;
    // Any other id, such as "stores" or a routed entry, leaves dialog null and the call does
    // nothing.
    if (id == QLatin1String("store"))
        dialog = new StoreNameDialog(m_preferences, m_storeProfile);
    else if (id == QLatin1String("currency"))
        dialog = new CurrencyTaxDialog(m_preferences);
    else if (id == QLatin1String("language"))
        dialog = new LanguageDialog(m_preferences);
    else if (id == QLatin1String("theme"))
        dialog = new ThemeDialog(m_preferences);
    else if (id == QLatin1String("notifications"))
        dialog = new AlertsDialog(m_preferences);
    if (!dialog)
        return;
    // The open dialog is closed before the new one takes its place, so at most one stays open.
    if (m_dialog)
        m_dialog->close();
    // For example, the id "theme" gives the name "themeDialog".
    dialog->setObjectName(id + QStringLiteral("Dialog"));
    m_dialog = dialog;
    dialog->open(this);
}

void SettingsScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void SettingsScreen::updateVisibility()
{
    for (const Entry& entry : std::as_const(m_entries)) {
        // The stores dialog does not exist yet, so its entry waits.
        const bool shown = entry.path.isEmpty() ? entry.id != QLatin1String("stores") : m_screens.contains(entry.path);
        entry.row->setVisible(shown);
    }
}

void SettingsScreen::retranslate()
{
    for (const Entry& entry : std::as_const(m_entries))
        entry.row->setTexts(t(entry.titleKey), entry.secondLine());
    m_infoName->setText(t(QStringLiteral("message107")));
    m_infoTagline->setText(t(QStringLiteral("message005")));
}
