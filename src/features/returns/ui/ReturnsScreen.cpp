/*
 * Lists the shop's returns in a stack that switches between a loading page, an error page and a
 * scrolled content page. reload fetches every return through the protected services without
 * blocking, applies only the newest request's answer, and display then rebuilds one card per
 * return. The dialog hangs on the parent window but is deleted with the screen. Its returnsChanged
 * signal, each show event and each confirmed deletion all lead back to reload.
 */
#include "features/returns/ui/ReturnsScreen.h"

#include "app/ErrorMessage.h"
#include "app/FutureCallbacks.h"
#include "app/Translator.h"
#include "features/returns/services/ReturnsRepository.h"
#include "features/returns/ui/ReturnCard.h"
#include "features/returns/ui/ReturnDialog.h"
#include "services/ProtectedServices.h"
#include "services/ServiceSet.h"
#include "shell/kit/Button.h"
#include "shell/kit/ContentWidthLimit.h"
#include "shell/kit/EmptyState.h"
#include "shell/kit/LayoutClearing.h"
#include "shell/kit/LayoutWidgets.h"
#include "shell/kit/LoadingState.h"
#include "shell/kit/VerticalScrollArea.h"
#include "shell/navigation/DialogHost.h"
#include "shell/theme/Theme.h"

#include <QEvent>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QStackedWidget>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcReturnsScreen, "tillvane.returns.screen")

ReturnsScreen::ReturnsScreen(ProtectedServices& services, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_states(new QStackedWidget)
    , m_loadingState(new LoadingState)
    , m_errorState(new EmptyState)
    , m_add(new Button(QString(), Button::Variant::Primary))
    , m_empty(new EmptyState)
    , m_list(new QVBoxLayout)
    , m_dialog(new ReturnDialog(services, parent ? parent : this))
{
    setObjectName(QStringLiteral("returnsScreen"));
    m_add->setObjectName(QStringLiteral("returnsAdd"));
    m_errorState->setObjectName(QStringLiteral("returnsError"));
    m_empty->setObjectName(QStringLiteral("returnsEmpty"));

    // The scroll area is kept so that reload can bring it forward and showsEmpty can test the
    // empty state against its page.
    m_content = qobject_cast<QScrollArea*>(buildContent());
    m_states->addWidget(m_loadingState);
    m_states->addWidget(m_errorState);
    m_states->addWidget(m_content);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The page inside the scroll area brings its own side padding, the list column's margin.
    new ContentWidthLimit(this, layout, Theme::ContentColumn::list.width + 2 * Theme::Spacing::md, 0);
    layout->addWidget(m_states);

    // The add button always starts the dialog fresh, and any change the dialog saves reloads the
    // list.
    connect(m_add, &QAbstractButton::clicked, m_dialog.data(), &ReturnDialog::openFresh);
    connect(m_dialog.data(), &ReturnDialog::returnsChanged, this, &ReturnsScreen::reload);
    retranslate();
}

ReturnsScreen::~ReturnsScreen()
{
    // The dialog's parent is the window, not this screen, so it has to be deleted here. If the
    // window has already destroyed it, the QPointer is null and deleting null does nothing.
    delete m_dialog.data();
}

QWidget* ReturnsScreen::buildContent()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(Theme::Spacing::md, Theme::Spacing::md, Theme::Spacing::md, Theme::Spacing::md);
    column->setSpacing(Theme::Spacing::md);
    column->addWidget(m_add);
    column->addWidget(m_empty);
    m_list->setSpacing(Theme::Spacing::xs);
    column->addLayout(m_list);
    column->addStretch(1);
    return new VerticalScrollArea(page);
}

void ReturnsScreen::reload()
{
    // m_loading stays true until the newest request answers either way, which keeps
    // isReadyForScreenshot false in the meantime.
    m_loading = true;
    const LatestRequest::Ticket request = m_requests.next();
    // The loading page appears only until the first success, so later reloads leave the current
    // list on screen while they fetch.
    if (!m_loadedOnce)
        m_states->setCurrentWidget(m_loadingState);
    whenFinished(
        this, m_services.call([](ServiceSet& services) { return services.returns->getAllReturns(); }),
        [this, request](const QJsonArray& returns) {
            // A show event and a returnsChanged signal can both start a fetch. Only the later
            // request applies its result, and an earlier answer arriving afterwards is dropped.
            if (!m_requests.isCurrent(request))
                return;
            m_returns = returns;
            m_loading = false;
            m_loadedOnce = true;
            display();
            m_states->setCurrentWidget(m_content);
            emit loaded();
        },
        [this, request](const std::exception_ptr& failure) {
            if (!m_requests.isCurrent(request))
                return;
            qCWarning(lcReturnsScreen) << "Error fetching returns:" << describeFailure(failure);
            m_loading = false;
            m_errorState->setTitle(t(QStringLiteral("message020")));
            m_errorState->setMessage(errorMessage(failure, t(QStringLiteral("message421"))));
            m_states->setCurrentWidget(m_errorState);
            emit loaded();
        });
}

void ReturnsScreen::display()
{
    // Old cards are cleared before new ones are added, and the empty state is shown only when the
    // array has no entries.
    clearLayout(m_list);
    m_empty->setVisible(m_returns.isEmpty());
    for (const QJsonValue& value : std::as_const(m_returns)) {
        auto* card = new ReturnCard(value.toObject());
        connect(card, &ReturnCard::deleteRequested, this, &ReturnsScreen::confirmDelete);
        m_list->addWidget(card);
    }
}

void ReturnsScreen::confirmDelete(const QJsonObject& record)
{
    // The id is copied out first, so the callback does not depend on the record staying alive
    // until the user answers.
    const QString id = record.value(QStringLiteral("id")).toString();
    confirmAction({ t(QStringLiteral("message426")), t(QStringLiteral("message427")), t(QStringLiteral("message019")),
                      t(QStringLiteral("message044")), true },
        [this, id, guard = QPointer<ReturnsScreen>(this)](bool confirmed) {
            // The guard skips the deletion if the screen was destroyed while the confirmation was
            // open.
            if (!confirmed || !guard)
                return;
            whenFinished(
                this, m_services.call([id](ServiceSet& services) { services.returns->deleteReturn(id); }),
                [this] { reload(); },
                [](const std::exception_ptr& failure) {
                    // A failed deletion reports the error and skips reload, so the list stays as
                    // it was.
                    qCWarning(lcReturnsScreen) << "Failed to delete return:" << describeFailure(failure);
                    notify({ t(QStringLiteral("message020")), t(QStringLiteral("message428")) }, {});
                });
        });
}

bool ReturnsScreen::isReadyForScreenshot() const
{
    // Ready only after one successful load, with no fetch running here or in the dialog.
    return m_loadedOnce && !m_loading && !m_dialog->isLoading();
}

void ReturnsScreen::stageForScreenshot(const QString& what)
{
    // Any other value does nothing.
    if (what == QLatin1String("customers"))
        m_dialog->stageStep(ReturnDialog::Step::Customers);
    else if (what == QLatin1String("invoices"))
        m_dialog->stageStep(ReturnDialog::Step::Invoices);
    else if (what == QLatin1String("detail"))
        m_dialog->stageStep(ReturnDialog::Step::Detail);
    else if (what == QLatin1String("done"))
        m_dialog->close();
}

QList<ReturnCard*> ReturnsScreen::cards() const
{
    return widgetsInLayout<ReturnCard>(m_list);
}

bool ReturnsScreen::showsLoading() const
{
    return m_states->currentWidget() == m_loadingState;
}

bool ReturnsScreen::showsError() const
{
    return m_states->currentWidget() == m_errorState;
}

QString ReturnsScreen::errorText() const
{
    // Title and message are joined with a bar, for example "T|M".
    return m_errorState->title() + u'|' + m_errorState->message();
}

bool ReturnsScreen::showsEmpty() const
{
    // isVisibleTo is measured against the page, so the answer holds even while the screen itself
    // is hidden.
    return m_states->currentWidget() == m_content && m_empty->isVisibleTo(m_content->widget());
}

QString ReturnsScreen::emptyText() const
{
    return m_empty->title() + u'|' + m_empty->message();
}

void ReturnsScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Every show fetches again, so returns recorded elsewhere appear.
    reload();
}

void ReturnsScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        // The cards are rebuilt so they pick up the new language, but only once there is data to
        // rebuild them from.
        if (m_loadedOnce)
            display();
    }
}

void ReturnsScreen::retranslate()
{
    m_loadingState->setMessage(t(QStringLiteral("message035")));
    m_add->setTitle(t(QStringLiteral("message431")));
    m_empty->setTitle(t(QStringLiteral("message434")));
    m_empty->setMessage(t(QStringLiteral("message435")));
}
