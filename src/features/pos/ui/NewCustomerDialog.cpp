#include "features/pos/ui/NewCustomerDialog.h"

#include "app/Translator.h"
#include "shell/kit/Button.h"
#include "shell/kit/Input.h"
#include "shell/kit/ThemedLabel.h"

#include <QEvent>
#include <QLineEdit>
#include <QVBoxLayout>

// Stacks a title, name, phone and note inputs and a save button in a modal. Saving only emits
// saveRequested with the raw texts of the three fields; the owner validates, creates, and drives
// setBusy, clearFields and close. Visible texts are set in retranslate, which runs again on every
// language change.
NewCustomerDialog::NewCustomerDialog(QWidget* host)
    : Modal(host)
    , m_title(new ThemedLabel(Theme::TextStyle::H3, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start))
    , m_name(new Input)
    , m_phone(new Input)
    , m_note(new Input)
    , m_save(new Button(QString(), Button::Variant::Primary))
{
    setObjectName(QStringLiteral("checkoutNewCustomerDialog"));
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Theme::Spacing::md);
    layout->addWidget(m_title);
    layout->addWidget(m_name);
    // This only hints on-screen keyboards to offer dialable characters; the field's text comes
    // back unchecked in saveRequested.
    m_phone->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_phone->setPlaceholderText(QStringLiteral("05..."));
    layout->addWidget(m_phone);
    layout->addWidget(m_note);
    layout->addWidget(m_save);
    setContent(content);
    connect(m_save, &QAbstractButton::clicked, this,
        [this] { emit saveRequested(m_name->text(), m_phone->text(), m_note->text()); });
    // Closing only hides the dialog, so typed values survive until clearFields or openEmpty clears
    // them.
    connect(this, &Modal::closeRequested, this, &NewCustomerDialog::close);
    retranslate();
}

void NewCustomerDialog::openEmpty()
{
    clearFields();
    // Resets the loading state as well, so a save left busy before the dialog was hidden does not
    // carry into a fresh open.
    setBusy(false);
    open();
}

void NewCustomerDialog::close()
{
    hide();
}

void NewCustomerDialog::clearFields()
{
    m_name->setText(QString());
    m_phone->setText(QString());
    m_note->setText(QString());
}

void NewCustomerDialog::setBusy(bool busy)
{
    m_save->setLoading(busy);
}

void NewCustomerDialog::changeEvent(QEvent* event)
{
    Modal::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void NewCustomerDialog::retranslate()
{
    // The phone placeholder set in the constructor is a fixed literal and is not changed here;
    // every other text is translated on each call.
    m_title->setText(t(QStringLiteral("message037")));
    m_name->setLabel(t(QStringLiteral("message041")));
    m_name->setPlaceholderText(t(QStringLiteral("message042")));
    m_phone->setLabel(t(QStringLiteral("message294")));
    m_note->setLabel(t(QStringLiteral("customer.note")));
    m_save->setTitle(t(QStringLiteral("message295")));
}
