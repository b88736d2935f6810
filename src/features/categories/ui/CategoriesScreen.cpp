/*
 * Lists product categories with their counts, and lets the user add, rename and delete them. Each
 * show calls reload, which fetches categories with counts from the services and rebuilds the rows
 * inside a stack of loading, empty and list pages. Add and rename go through one name dialog, made
 * on first use, whose saved signal triggers another reload. Delete asks for confirmation, then
 * calls the repository and reloads. A failed load clears the list and switches the empty page to
 * error texts through m_failed and retranslate.
 */
#include "features/categories/ui/CategoriesScreen.h"

#include "app/ErrorMessage.h"
#include "app/FutureCallbacks.h"
#include "app/Translator.h"
#include "features/categories/services/CategoriesRepository.h"
#include "features/categories/ui/CategoryNameDialog.h"
#include "features/categories/ui/CategoryRow.h"
#include "services/ProtectedServices.h"
#include "shell/kit/Button.h"
#include "shell/kit/CentredColumn.h"
#include "shell/kit/EmptyState.h"
#include "shell/kit/LoadingState.h"
#include "shell/kit/VerticalScrollArea.h"
#include "shell/navigation/DialogHost.h"
#include "shell/navigation/ToastHost.h"
#include "shell/theme/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QStackedWidget>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcCategoriesScreen, "tillvane.categories")

CategoriesScreen::CategoriesScreen(ProtectedServices& services, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_add(new Button(QString(), Button::Variant::Primary))
    , m_stack(new QStackedWidget)
    , m_loadingState(new LoadingState)
    , m_empty(new EmptyState)
    , m_list(new QWidget)
    , m_rows(new QVBoxLayout(m_list))
{
    setObjectName(QStringLiteral("categoriesScreen"));
    m_add->setObjectName(QStringLiteral("categoriesAdd"));
    m_empty->setObjectName(QStringLiteral("categoriesEmpty"));
    m_loadingState->setObjectName(QStringLiteral("categoriesLoading"));

    // The trailing stretch keeps the rows at the top. showCategories inserts rows before it by
    // index.
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(Theme::Spacing::xs);
    m_rows->addStretch(1);

    auto* scroll = new VerticalScrollArea(m_list);

    // The list page is added last, and showCategories relies on that when it picks count() - 1.
    m_stack->addWidget(m_loadingState);
    m_stack->addWidget(m_empty);
    m_stack->addWidget(scroll);

    placeCentredColumn(this, Theme::ContentWidth::screen, m_add, m_stack);

    // The dialog is only made on the first click, once the screen sits in its window.
    connect(m_add, &QAbstractButton::clicked, this, [this] { nameDialog()->openForNew(); });
    retranslate();
}

CategoriesScreen::~CategoriesScreen()
{
    // The dialog is parented to this screen, which serves as its host. The QPointer reads null if
    // the dialog is already gone, and then the delete does nothing.
    delete m_dialog;
}

CategoryNameDialog* CategoriesScreen::nameDialog()
{
    if (!m_dialog) {
        m_dialog = new CategoryNameDialog(m_services, this);
        connect(m_dialog, &CategoryNameDialog::saved, this, &CategoriesScreen::reload);
    }
    return m_dialog;
}

QList<CategoryRow*> CategoriesScreen::rows() const
{
    // Only direct children of the list widget count as rows, so nothing nested inside a row is
    // picked up.
    return m_list->findChildren<CategoryRow*>(QString(), Qt::FindDirectChildrenOnly);
}

void CategoriesScreen::reload()
{
    m_loading = true;
    // The list stays in place on a reload; the spinner is for the first wait only.
    if (rows().isEmpty())
        m_stack->setCurrentWidget(m_loadingState);
    whenFinished(
        this, m_services.call([](ServiceSet& services) { return services.categories->getCategoriesWithCounts(); }),
        [this](const QJsonArray& categories) {
            m_loading = false;
            m_failed = false;
            showCategories(categories);
            emit loaded();
        },
        [this](const std::exception_ptr& failure) {
            m_loading = false;
            m_failed = true;
            qCWarning(lcCategoriesScreen) << "Error loading categories:" << describeFailure(failure);
            // m_failed is set first, so the retranslate inside showCategories gives the empty page
            // the error title and message instead of the "no categories" hint.
            showCategories({});
            notify({ t(QStringLiteral("message020")), errorMessage(failure, t(QStringLiteral("message332"))) }, [] {});
            emit loaded();
        });
}

void CategoriesScreen::showCategories(const QJsonArray& categories)
{
    // Every old row is destroyed before new rows are built, so renames and counts always come from
    // the latest load.
    for (CategoryRow* row : rows())
        delete row;
    int index = 0;
    for (const QJsonValue& value : categories) {
        auto* row = new CategoryRow(value.toObject(), m_list);
        const QString id = row->categoryId();
        const QString name = row->name();
        // The id and name are copied into the lambdas when the row is built. A rename opens with
        // the name from that load.
        connect(row, &CategoryRow::renameRequested, this, [this, id, name] { nameDialog()->openForRename(id, name); });
        connect(row, &CategoryRow::deleteRequested, this, [this, id, name] { askToDelete(id, name); });
        // Three categories go in at indices 0, 1 and 2, which leaves the stretch at index 3.
        m_rows->insertWidget(index++, row);
    }
    m_stack->setCurrentIndex(categories.isEmpty() ? m_stack->indexOf(m_empty) : m_stack->count() - 1);
    retranslate();
}

void CategoriesScreen::askToDelete(const QString& categoryId, const QString& name)
{
    ConfirmOptions options;
    options.title = t(QStringLiteral("categories.deleteConfirmTitle"));
    options.message = t(QStringLiteral("categories.deleteConfirmMsg"), { { QStringLiteral("name"), name } });
    options.confirmText = t(QStringLiteral("message019"));
    // Nothing happens on cancel. A successful delete reloads the list and shows a toast, and a
    // failure only shows the error.
    confirmAction(options, [this, categoryId](bool confirmed) {
        if (!confirmed)
            return;
        whenFinished(
            this,
            m_services.call([categoryId](ServiceSet& services) { services.categories->deleteCategory(categoryId); }),
            [this] {
                reload();
                toast(t(QStringLiteral("categories.deleted")));
            },
            [](const std::exception_ptr& failure) {
                notify(
                    { t(QStringLiteral("message020")), errorMessage(failure, t(QStringLiteral("message022"))) }, [] {});
            });
    });
}

void CategoriesScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Every show fetches fresh data, including returning to this screen.
    reload();
}

void CategoriesScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void CategoriesScreen::retranslate()
{
    m_add->setTitle(t(QStringLiteral("categories.add")));
    m_loadingState->setMessage(t(QStringLiteral("message035")));
    // The empty page serves both for an empty list and for a failed load.
    if (m_failed) {
        m_empty->setTitle(t(QStringLiteral("message020")));
        m_empty->setMessage(t(QStringLiteral("message332")));
    } else {
        m_empty->setTitle(t(QStringLiteral("categories.empty")));
        m_empty->setMessage(t(QStringLiteral("categories.emptyHint")));
    }
}
