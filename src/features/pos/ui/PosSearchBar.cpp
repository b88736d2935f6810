/*
 * A row with the till's search field, which takes all spare width, followed by a scan toggle and a
 * quick-product button. The buttons' clicks leave as the bar's own signals, and their titles are
 * set only by retranslate.
 */
#include "features/pos/ui/PosSearchBar.h"

#include "app/Translator.h"
#include "shell/kit/Button.h"
#include "shell/kit/SearchField.h"
#include "shell/theme/Theme.h"

#include <QHBoxLayout>

PosSearchBar::PosSearchBar(QWidget* parent)
    : QWidget(parent)
    , m_search(new SearchField(this))
    , m_scanToggle(new Button(QString(), Button::Variant::Secondary, this))
    , m_quickButton(new Button(QString(), Button::Variant::Secondary, this))
{
    m_search->setObjectName(QStringLiteral("posSearch"));
    m_search->setAutoFocus(true);
    m_scanToggle->setObjectName(QStringLiteral("posScanToggle"));
    m_quickButton->setObjectName(QStringLiteral("posQuickProduct"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Theme::Spacing::sm);
    // Stretch factor 1 on the search alone gives it every spare pixel; the buttons keep their
    // natural width.
    row->addWidget(m_search, 1);
    row->addWidget(m_scanToggle);
    row->addWidget(m_quickButton);

    connect(m_scanToggle, &QAbstractButton::clicked, this, &PosSearchBar::scanToggled);
    connect(m_quickButton, &QAbstractButton::clicked, this, &PosSearchBar::quickProductRequested);
}

void PosSearchBar::setScanShown(bool shown)
{
    // The toggle's only sign of the open camera panel is its variant: Primary while shown,
    // Secondary otherwise.
    m_scanToggle->setVariant(shown ? Button::Variant::Primary : Button::Variant::Secondary);
}

void PosSearchBar::retranslate()
{
    // Called after construction and on language change; until then the field and both buttons have
    // no text.
    m_search->setPlaceholderText(t(QStringLiteral("message270")));
    m_scanToggle->setTitle(t(QStringLiteral("pos.scan")));
    m_quickButton->setTitle(t(QStringLiteral("pos.manualAction")));
}
