/*
 * Implements the new-supplier modal: a title, name and phone inputs, and cancel and save buttons
 * of equal width. A save click and Enter in either field all go through requestSave. requestSave
 * emits saveRequested with the raw field texts unless save is already showing its loading state.
 * The owner wraps its save in setBusy and closes the dialog afterwards. openEmpty resets the
 * fields and the busy state before showing the dialog. All texts are set in retranslate, once at
 * construction and again on every language change.
 */
#include "features/purchases/ui/SupplierDialog.h"

#include "app/Translator.h"
#include "shell/kit/Button.h"
#include "shell/kit/Input.h"
#include "shell/kit/ThemedLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

SupplierDialog::SupplierDialog(QWidget* host)
    : Modal(host)
    , m_title(new ThemedLabel(Theme::TextStyle::H3, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start))
    , m_name(new Input)
    , m_phone(new Input)
    , m_cancel(new Button(QString(), Button::Variant::Secondary))
    , m_save(new Button(QString(), Button::Variant::Primary))
{
    setObjectName(QStringLiteral("supplierDialog"));
    m_name->setObjectName(QStringLiteral("supplierName"));
    m_phone->setObjectName(QStringLiteral("supplierPhone"));
    m_save->setObjectName(QStringLiteral("supplierSave"));
    m_cancel->setObjectName(QStringLiteral("supplierCancel"));
    // This is only a hint to the input method about which keyboard layout to offer.
    m_phone->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_phone->setPlaceholderText(QStringLiteral("05..."));

    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Theme::Spacing::md);
    layout->addWidget(m_title);
    layout->addWidget(m_name);
    layout->addWidget(m_phone);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(Theme::Spacing::sm);
    buttons->addWidget(m_cancel, 1);
    buttons->addWidget(m_save, 1);
    layout->addLayout(buttons);
    setContent(content);

    connect(m_save, &QAbstractButton::clicked, this, &SupplierDialog::requestSave);
    connect(m_name->lineEdit(), &QLineEdit::returnPressed, this, &SupplierDialog::requestSave);
    connect(m_phone->lineEdit(), &QLineEdit::returnPressed, this, &SupplierDialog::requestSave);
    connect(m_cancel, &QAbstractButton::clicked, this, &SupplierDialog::close);
    // The modal's own close request ends in the same plain hide as the cancel button.
    connect(this, &Modal::closeRequested, this, &SupplierDialog::close);
    retranslate();
    // The dialog starts hidden and becomes visible only through open, as openEmpty does.
    hide();
}

void SupplierDialog::openEmpty()
{
    clearFields();
    // Clears any loading state left over from an earlier save; otherwise requestSave would ignore
    // the first save.
    setBusy(false);
    open();
    // Focus goes to the name after opening, so typing starts there and Enter saves.
    m_name->lineEdit()->setFocus();
}

void SupplierDialog::close()
{
    // Only hides the dialog; the fields keep their text until clearFields or openEmpty runs.
    hide();
}

void SupplierDialog::clearFields()
{
    m_name->setText(QString());
    m_phone->setText(QString());
}

void SupplierDialog::setBusy(bool busy)
{
    m_save->setLoading(busy);
    // While busy, cancel is disabled and save shows loading. requestSave checks that loading
    // state, so a second click or Enter during a pending save emits nothing.
    m_cancel->setEnabled(!busy);
}

void SupplierDialog::requestSave()
{
    // No validation happens here; an empty name still emits, and the owner decides what to do with
    // it.
    if (!m_save->isLoading())
        emit saveRequested(m_name->text(), m_phone->text());
}

void SupplierDialog::changeEvent(QEvent* event)
{
    // The base class handles the event first; on LanguageChange every text is then set again in
    // the new language.
    Modal::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void SupplierDialog::retranslate()
{
    m_title->setText(t(QStringLiteral("message374")));
    m_name->setLabel(t(QStringLiteral("message377")));
    m_name->setPlaceholderText(t(QStringLiteral("message378")));
    m_phone->setLabel(t(QStringLiteral("message294")));
    m_cancel->setTitle(t(QStringLiteral("message044")));
    m_save->setTitle(t(QStringLiteral("message379")));
}
