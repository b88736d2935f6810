/*
 * Builds the customer form once as a hidden Modal and reuses it: openEmpty clears and unlocks it
 * before showing it, and Save only emits saveRequested with the raw field texts, leaving the owner
 * to validate, call setBusy and close or clear. Purpose picks the object name, phone placeholder
 * and label, the save title and whether Cancel shows. Cancel and the modal's close request only
 * hide it, so typed text stays until the next openEmpty or clearFields.
 */
#include "shell/kit/CustomerFormDialog.h"

#include "app/Translator.h"
#include "shell/kit/Button.h"
#include "shell/kit/Input.h"
#include "shell/kit/MultiLineInput.h"
#include "shell/kit/ThemedLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

CustomerFormDialog::CustomerFormDialog(Purpose purpose, QWidget* host)
    : Modal(host)
    , m_purpose(purpose)
    , m_title(new ThemedLabel(Theme::TextStyle::H3, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start))
    , m_name(new Input)
    , m_phone(new Input)
    , m_note(new MultiLineInput)
    , m_cancel(new Button(QString(), Button::Variant::Secondary))
    , m_save(new Button(QString(), Button::Variant::Primary))
{
    // RegisterAndSelect is the till form; retranslate reads the purpose again for its labels.
    const bool till = purpose == Purpose::RegisterAndSelect;
    setObjectName(till ? QStringLiteral("checkoutNewCustomerDialog") : QStringLiteral("customerFormDialog"));
    m_name->setObjectName(QStringLiteral("customerName"));
    m_phone->setObjectName(QStringLiteral("customerPhone"));
    m_note->setObjectName(QStringLiteral("customerNote"));
    m_save->setObjectName(QStringLiteral("customerSave"));
    m_cancel->setObjectName(QStringLiteral("customerCancel"));
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Theme::Spacing::md);
    layout->addWidget(m_title);
    layout->addWidget(m_name);
    // Asks on-screen keyboards for a dialling layout; the hint alone does not restrict what is
    // typed.
    m_phone->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_phone->setPlaceholderText(till ? QStringLiteral("05...") : QStringLiteral("07..."));
    layout->addWidget(m_phone);
    layout->addWidget(m_note);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(Theme::Spacing::sm);
    buttons->addWidget(m_cancel, 1);
    buttons->addWidget(m_save, 1);
    // Both buttons have stretch 1, so with Cancel hidden Save takes the whole row.
    m_cancel->setVisible(!till);
    layout->addLayout(buttons);
    setContent(content);
    connect(m_save, &QAbstractButton::clicked, this,
        [this] { emit saveRequested(m_name->text(), m_phone->text(), m_note->text()); });
    connect(m_cancel, &QAbstractButton::clicked, this, &CustomerFormDialog::close);
    connect(this, &Modal::closeRequested, this, &CustomerFormDialog::close);
    // Texts are set only here and on LanguageChange; the dialog then starts hidden until openEmpty
    // or open shows it.
    retranslate();
    hide();
}

void CustomerFormDialog::openEmpty()
{
    clearFields();
    setBusy(false);
    open();
}

void CustomerFormDialog::close()
{
    hide();
}

void CustomerFormDialog::clearFields()
{
    m_name->setText(QString());
    m_phone->setText(QString());
    m_note->setText(QString());
}

void CustomerFormDialog::setBusy(bool busy)
{
    m_save->setLoading(busy);
    // Save shows its loading state and Cancel cannot be pressed while the owner's save runs.
    m_cancel->setEnabled(!busy);
}

void CustomerFormDialog::changeEvent(QEvent* event)
{
    Modal::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void CustomerFormDialog::retranslate()
{
    m_title->setText(t(QStringLiteral("message037")));
    m_name->setLabel(t(QStringLiteral("message041")));
    m_name->setPlaceholderText(t(QStringLiteral("message042")));
    const bool till = m_purpose == Purpose::RegisterAndSelect;
    m_phone->setLabel(t(till ? QStringLiteral("message294") : QStringLiteral("message043")));
    m_note->setLabel(t(QStringLiteral("customer.note")));
    m_cancel->setTitle(t(QStringLiteral("message044")));
    m_save->setTitle(t(till ? QStringLiteral("message295") : QStringLiteral("message045")));
}
