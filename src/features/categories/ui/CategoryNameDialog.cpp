/*
 * A modal with one name field that both creates and renames a category. An empty category id means
 * create mode. openWith sets up the mode, the text, the title and the focus. save validates the
 * name, marks the dialog busy, and runs create or update on the services. On success it closes and
 * emits saved, and on failure it shows an error and stays open. close resets the id and text, so
 * the next opening starts from a clean state.
 */
#include "features/categories/ui/CategoryNameDialog.h"

#include "app/ErrorMessage.h"
#include "app/FutureCallbacks.h"
#include "app/Translator.h"
#include "features/categories/services/CategoriesRepository.h"
#include "services/ProtectedServices.h"
#include "shell/kit/Button.h"
#include "shell/kit/Input.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/navigation/DialogHost.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

CategoryNameDialog::CategoryNameDialog(ProtectedServices& services, QWidget* host)
    : Modal(host)
    , m_services(services)
    , m_title(new ThemedLabel(Theme::TextStyle::H3, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start))
    , m_name(new Input)
    , m_cancel(new Button(QString(), Button::Variant::Secondary))
    , m_save(new Button(QString(), Button::Variant::Primary))
{
    setObjectName(QStringLiteral("categoryNameDialog"));
    m_title->setObjectName(QStringLiteral("categoryNameTitle"));
    m_name->setObjectName(QStringLiteral("categoryNameInput"));
    m_cancel->setObjectName(QStringLiteral("categoryNameCancel"));
    m_save->setObjectName(QStringLiteral("categoryNameSave"));

    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Theme::Spacing::md);
    layout->addWidget(m_title);
    layout->addWidget(m_name);
    auto* actions = new QHBoxLayout;
    actions->setSpacing(Theme::Spacing::sm);
    actions->addWidget(m_cancel, 1);
    actions->addWidget(m_save, 1);
    layout->addLayout(actions);
    setContent(content);

    connect(m_save, &QAbstractButton::clicked, this, &CategoryNameDialog::save);
    // Enter saves too. The busy guard in save stops a second submit while one is pending.
    connect(m_name->lineEdit(), &QLineEdit::returnPressed, this, &CategoryNameDialog::save);
    connect(m_cancel, &QAbstractButton::clicked, this, &CategoryNameDialog::close);
    connect(this, &Modal::closeRequested, this, &CategoryNameDialog::close);
    hide();
    retranslate();
}

void CategoryNameDialog::openForNew()
{
    openWith(QString(), QString());
}

void CategoryNameDialog::openForRename(const QString& categoryId, const QString& name)
{
    openWith(categoryId, name);
}

// setBusy(false) clears any busy state left from before, and retranslate picks the add or rename
// title from the id just set.
void CategoryNameDialog::openWith(const QString& categoryId, const QString& name)
{
    m_categoryId = categoryId;
    m_name->setText(name);
    m_name->clearError();
    setBusy(false);
    retranslate();
    open();
    // The whole name is selected, so typing replaces it straight away.
    m_name->lineEdit()->setFocus(Qt::OtherFocusReason);
    m_name->lineEdit()->selectAll();
}

// The id is cleared, so a later retranslate falls back to the add title.
void CategoryNameDialog::close()
{
    hide();
    m_categoryId.clear();
    m_name->setText(QString());
}

QString CategoryNameDialog::title() const
{
    return m_title->text();
}

void CategoryNameDialog::save()
{
    // Ignores a save while one is in flight or while the dialog is hidden.
    if (m_busy || isHidden())
        return;
    const QString name = m_name->text().trimmed();
    // A blank name only shows a notice and leaves the dialog open. The repository applies the same
    // trim and check.
    if (name.isEmpty()) {
        notify({ t(QStringLiteral("message020")), t(QStringLiteral("categories.nameRequired")) }, [] {});
        return;
    }
    setBusy(true);
    const QString id = m_categoryId;
    const auto done = [this] {
        setBusy(false);
        // The dialog closes before saved is emitted, so the listening screen reloads with the
        // dialog already hidden.
        close();
        emit saved();
    };
    const auto failed = [this](const std::exception_ptr& failure) {
        setBusy(false);
        notify({ t(QStringLiteral("message020")), errorMessage(failure, t(QStringLiteral("message022"))) }, [] {});
    };
    // Create mode ignores the returned new id.
    if (id.isEmpty()) {
        whenFinished(
            this, m_services.call([name](ServiceSet& services) { return services.categories->createCategory(name); }),
            [done](const QString&) { done(); }, failed);
    } else {
        whenFinished(this,
            m_services.call([id, name](ServiceSet& services) { services.categories->updateCategory(id, name); }), done,
            failed);
    }
}

void CategoryNameDialog::setBusy(bool busy)
{
    m_busy = busy;
    m_save->setLoading(busy);
    // Cancel is disabled while saving, so the dialog can't be dismissed by that button
    // mid-request.
    m_cancel->setEnabled(!busy);
}

void CategoryNameDialog::changeEvent(QEvent* event)
{
    Modal::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void CategoryNameDialog::retranslate()
{
    m_title->setText(
        t(m_categoryId.isEmpty() ? QStringLiteral("categories.add") : QStringLiteral("categories.rename")));
    m_name->setLabel(t(QStringLiteral("categories.name")));
    m_cancel->setTitle(t(QStringLiteral("message044")));
    m_save->setTitle(t(QStringLiteral("message178")));
}
