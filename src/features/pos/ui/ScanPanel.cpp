/*
 * Runs the till's camera scanner. Decoded codes go through handleCode to the scan service one at a
 * time. applyResult turns each answer into a status line and a signal, or into a modal list when
 * one code matches several products. The status shows either a translated message key or a product
 * name, and retranslate rebuilds it and every button title from that state. Showing the panel
 * starts the camera; hiding it stops the camera and closes any open list.
 */
#include "features/pos/ui/ScanPanel.h"

#include "app/CurrencyFormat.h"
#include "app/ErrorMessage.h"
#include "app/FutureCallbacks.h"
#include "app/Translator.h"
#include "shell/kit/BarcodeCamera.h"
#include "shell/kit/Button.h"
#include "shell/kit/CameraPreview.h"
#include "shell/kit/Modal.h"
#include "shell/kit/ThemedLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QPointer>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcScanPanel, "tillvane.pos")

namespace {

QString candidateText(const QJsonObject& product)
{
    return product.value(QStringLiteral("name")).toString() + QStringLiteral(" · ")
        + formatCurrency(product.value(QStringLiteral("selling_price")).toDouble());
}

} // namespace

ScanPanel::ScanPanel(ProtectedServices& services, QWidget* parent)
    : QWidget(parent)
    , m_service(services)
    , m_camera(new BarcodeCamera(this))
    , m_preview(new CameraPreview(*m_camera, this))
    , m_status(new ThemedLabel(
          Theme::TextStyle::Caption, &Theme::Colors::textSecondary, ThemedLabel::Placement::Start, this))
    , m_cameraButton(new Button(QString(), Button::Variant::Ghost, this))
    , m_previewButton(new Button(QString(), Button::Variant::Secondary, this))
    , m_stopButton(new Button(QString(), Button::Variant::Danger, this))
{
    setObjectName(QStringLiteral("scanPanel"));
    m_status->setObjectName(QStringLiteral("scanStatus"));
    m_cameraButton->setObjectName(QStringLiteral("scanSwitchCamera"));
    m_previewButton->setObjectName(QStringLiteral("scanPreviewToggle"));
    m_stopButton->setObjectName(QStringLiteral("scanStop"));
    for (Button* button : { m_cameraButton, m_previewButton, m_stopButton })
        button->setSize(Button::Size::Small);
    m_status->setWordWrap(false);
    // An ignored horizontal size hint lets a long status be cut short instead of widening the row
    // and pushing the buttons out.
    m_status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    auto* controls = new QHBoxLayout;
    controls->setSpacing(Theme::Spacing::sm);
    controls->addWidget(m_status, 1);
    controls->addWidget(m_cameraButton);
    controls->addWidget(m_previewButton);
    controls->addWidget(m_stopButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(Theme::Spacing::sm, Theme::Spacing::sm, Theme::Spacing::sm, Theme::Spacing::sm);
    layout->setSpacing(Theme::Spacing::xs);
    layout->addWidget(m_preview, 1);
    layout->addLayout(controls);
    // Starts at fullHeight (190); setPreviewHidden switches between that and compactHeight (64).
    setFixedHeight(fullHeight);

    connect(m_camera, &BarcodeCamera::codeDecoded, this, &ScanPanel::handleCode);
    connect(m_camera, &BarcodeCamera::unavailable, this, [this] {
        setMessageKey(QStringLiteral("camera.permission"));
        updateCameraButton();
    });
    connect(m_camera, &BarcodeCamera::cameraChanged, this, &ScanPanel::updateCameraButton);
    connect(m_cameraButton, &QAbstractButton::clicked, m_camera, &BarcodeCamera::cycleCamera);
    connect(m_previewButton, &QAbstractButton::clicked, this, [this] { setPreviewHidden(!m_previewHidden); });
    // Stops the camera at once, before the owner reacts to closeRequested.
    connect(m_stopButton, &QAbstractButton::clicked, this, [this] {
        m_camera->stop();
        emit closeRequested();
    });

    // The first status is the scan hint, set before retranslate so the label has text from the
    // start.
    m_messageKey = QStringLiteral("scan.hint");
    updateCameraButton();
    retranslate();
}

// closeCandidates nulls the pointer after deleteLater, so only a list that is still open is
// deleted here.
ScanPanel::~ScanPanel()
{
    // The list floats over the window, which outlives the panel.
    delete m_candidatesModal;
}

void ScanPanel::handleCode(const QString& code)
{
    // A code that arrives while the previous lookup is pending is dropped, not queued.
    if (m_handling)
        return;
    m_handling = true;
    // Through a watcher: a result that is already there still arrives later, from the event
    // loop, so the next code is ignored until this one is done.
    whenFinished(
        this, m_service.handle(code),
        [this, code](const ProductScanResult& result) {
            // The flag is cleared before applyResult, so a handler reacting to the result can
            // already pass in the next code.
            m_handling = false;
            // productNotFound receives the normalized code, not the raw one.
            applyResult(ProductScanService::normalize(code), result);
        },
        [this](const std::exception_ptr& failure) {
            m_handling = false;
            // On failure the status text is left as it was; the failure is logged and scanFailed
            // is emitted.
            qCWarning(lcScanPanel).noquote() << "Barcode read failed:" << describeFailure(failure);
            emit scanFailed();
        });
}

void ScanPanel::handleFrame(const QImage& frame)
{
    m_camera->decodeFrame(frame);
}

void ScanPanel::setPreviewHidden(bool hidden)
{
    // The preview is faded rather than removed, and the panel shrinks to compactHeight;
    // retranslate flips the toggle's title.
    m_previewHidden = hidden;
    m_preview->setFaded(hidden);
    setFixedHeight(hidden ? compactHeight : fullHeight);
    retranslate();
}

QString ScanPanel::statusText() const
{
    return m_status->text();
}

void ScanPanel::pickCandidate(int index)
{
    // An out-of-range index, or any index when no list is open, is ignored.
    if (index < 0 || index >= m_candidateProducts.size())
        return;
    // The product is copied before closeCandidates empties the list it came from.
    const QJsonObject product = m_candidateProducts.at(index).toObject();
    closeCandidates();
    setStatusName(product.value(QStringLiteral("name")).toString());
    emit productScanned(product);
}

void ScanPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_camera->isActive())
        m_camera->start();
}

void ScanPanel::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_camera->stop();
    // Hiding also dismisses an open candidate list.
    closeCandidates();
}

void ScanPanel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void ScanPanel::applyResult(const QString& code, const ProductScanResult& result)
{
    // Found shows the name and emits productScanned; Duplicate leaves the status as it is and
    // emits nothing.
    switch (result.status) {
    case ProductScanResult::Status::Found:
        setStatusName(result.product.value(QStringLiteral("name")).toString());
        emit productScanned(result.product);
        break;
    case ProductScanResult::Status::Multiple:
        setMessageKey(QStringLiteral("scan.ambiguous"));
        showCandidates(result.products);
        break;
    case ProductScanResult::Status::NotFound:
        setMessageKey(QStringLiteral("scan.notFound"));
        emit productNotFound(code);
        break;
    case ProductScanResult::Status::Duplicate:
        break;
    }
}

void ScanPanel::showCandidates(const QJsonArray& products)
{
    // Any earlier list is closed first, so only one is open and m_candidatesModal is never
    // overwritten while a list is live.
    closeCandidates();
    m_candidateProducts = products;
    m_candidatesModal = new Modal(this);
    m_candidatesModal->setObjectName(QStringLiteral("scanCandidates"));
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Theme::Spacing::sm);
    auto* title
        = new ThemedLabel(Theme::TextStyle::H3, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start, content);
    title->setText(t(QStringLiteral("scan.ambiguous")));
    layout->addWidget(title);
    for (qsizetype i = 0; i < products.size(); ++i) {
        auto* choice = new Button(candidateText(products.at(i).toObject()), Button::Variant::Secondary, content);
        choice->setObjectName(QStringLiteral("scanCandidate"));
        // Each button captures its index; pickCandidate checks it against the list as it stands
        // when clicked.
        connect(choice, &QAbstractButton::clicked, this, [this, i] { pickCandidate(int(i)); });
        layout->addWidget(choice);
    }
    m_candidatesModal->setContent(content);
    // Dismissing the modal clears the candidates in the same way that picking one does.
    connect(m_candidatesModal, &Modal::closeRequested, this, &ScanPanel::closeCandidates);
    m_candidatesModal->open();
}

void ScanPanel::closeCandidates()
{
    // The list is emptied even when no modal is open, so candidates() reads empty afterwards.
    m_candidateProducts = {};
    if (m_candidatesModal) {
        m_candidatesModal->hide();
        // deleteLater rather than delete, because this runs from a click or a close request coming
        // from inside that modal.
        m_candidatesModal->deleteLater();
        m_candidatesModal = nullptr;
    }
}

void ScanPanel::setMessageKey(const QString& key)
{
    m_messageKey = key;
    // setMessageKey and setStatusName each clear the other, so only one of them drives the label.
    m_statusName.clear();
    retranslate();
}

void ScanPanel::setStatusName(const QString& name)
{
    m_messageKey.clear();
    m_statusName = name;
    retranslate();
}

void ScanPanel::updateCameraButton()
{
    const QStringList labels = m_camera->cameraLabels();
    const int index = m_camera->currentCameraIndex();
    // The switch button shows only when there is more than one camera; its title is the current
    // camera's label, or the generic text when the index is out of range, such as −1.
    m_cameraButton->setVisible(labels.size() > 1);
    m_cameraButton->setTitle(
        index >= 0 && index < labels.size() ? labels.at(index) : t(QStringLiteral("scan.switchCamera")));
    m_cameraButton->setAccessibleName(t(QStringLiteral("scan.switchCamera")));
}

void ScanPanel::retranslate()
{
    // An empty key means the stored product name is shown untranslated.
    m_status->setText(m_messageKey.isEmpty() ? m_statusName : t(m_messageKey));
    m_previewButton->setTitle(
        t(m_previewHidden ? QStringLiteral("scan.showPreview") : QStringLiteral("scan.hidePreview")));
    m_stopButton->setTitle(t(QStringLiteral("scan.stop")));
    // The camera button's generic title and accessible name follow the language as well.
    updateCameraButton();
}
