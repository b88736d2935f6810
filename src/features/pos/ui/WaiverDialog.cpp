/*
 * Builds the modal that asks whether to waive the shortfall on a cash payment: a body text, a
 * reason input and accept/cancel buttons in one column. openFor stores the missing amount and the
 * request fingerprint before showing, so the body text and the emitted signal both refer to that
 * request. reset clears the fingerprint and the typed reason. Texts are rebuilt on each open and
 * on every language change.
 */
#include "features/pos/ui/WaiverDialog.h"

#include "app/CurrencyFormat.h"
#include "app/Translator.h"
#include "shell/kit/Button.h"
#include "shell/kit/Input.h"
#include "shell/kit/ThemedLabel.h"

#include <QEvent>
#include <QVBoxLayout>

WaiverDialog::WaiverDialog(QWidget* host)
    : Modal(host)
    , m_body(new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start))
    , m_reason(new Input)
    , m_accept(new Button(QString(), Button::Variant::Primary))
    , m_cancel(new Button(QString(), Button::Variant::Secondary))
{
    setObjectName(QStringLiteral("checkoutWaiverDialog"));
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Theme::Spacing::md);
    layout->addWidget(m_body);
    layout->addWidget(m_reason);
    layout->addWidget(m_accept);
    layout->addWidget(m_cancel);
    setContent(content);
    setMaximumBoxWidth(380);
    // The lambda reads m_fingerprint when the button is clicked, so it emits whatever openFor last
    // stored, or an empty text after reset.
    connect(m_accept, &QAbstractButton::clicked, this, [this] { emit waiverAccepted(m_fingerprint); });
    connect(m_cancel, &QAbstractButton::clicked, this, &WaiverDialog::close);
    connect(this, &Modal::closeRequested, this, &WaiverDialog::close);
    retranslate();
}

void WaiverDialog::openFor(double missingAmount, const QString& fingerprint)
{
    m_missing = missingAmount;
    m_fingerprint = fingerprint;
    // Rebuilding the texts before open makes the body show the new amount rather than the one from
    // the previous request.
    retranslate();
    open();
}

void WaiverDialog::close()
{
    hide();
}

void WaiverDialog::reset()
{
    hide();
    m_fingerprint.clear();
    m_reason->setText(QString());
}

QString WaiverDialog::reason() const
{
    return m_reason->text().trimmed();
}

void WaiverDialog::changeEvent(QEvent* event)
{
    Modal::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void WaiverDialog::retranslate()
{
    m_body->setText(
        t(QStringLiteral("pricing.waiverBody"), { { QStringLiteral("amount"), formatCurrency(m_missing) } }));
    m_reason->setLabel(t(QStringLiteral("pricing.reason")));
    m_accept->setTitle(t(QStringLiteral("pricing.acceptWaiver")));
    m_cancel->setTitle(t(QStringLiteral("pricing.cancel")));
}
