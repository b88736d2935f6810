/*
 * A modal that runs a BarcodeCamera, shows its preview under a title with a status line and three
 * buttons, and reports the first usable code it reads. openScanner() clears the done flag, resets
 * the status to the hint, shows the dialog and starts the camera. Every way out goes through
 * finish(), which stops the camera and hides the dialog: a close request, the close or stop
 * button, or a code being read. The status line always shows the translation of m_messageKey, and
 * retranslate() rewrites every text again on a language change.
 */
#include "shell/kit/ScanDialog.h"

#include "app/Translator.h"
#include "features/pos/services/ProductScanService.h"
#include "shell/kit/BarcodeCamera.h"
#include "shell/kit/Button.h"
#include "shell/kit/CameraPreview.h"
#include "shell/kit/ThemedLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
const int previewHeight = 220;
} // namespace

ScanDialog::ScanDialog(QWidget* host)
    : Modal(host)
    , m_camera(new BarcodeCamera(this))
{
    setObjectName(QStringLiteral("scanDialog"));
    auto* content = new QWidget;
    // The preview is built on the camera made in the initializer list, so m_camera must already
    // exist here.
    m_preview = new CameraPreview(*m_camera, content);
    m_preview->setFixedHeight(previewHeight);
    m_title
        = new ThemedLabel(Theme::TextStyle::H3, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start, content);
    m_status = new ThemedLabel(
        Theme::TextStyle::Caption, &Theme::Colors::textSecondary, ThemedLabel::Placement::Start, content);
    m_status->setObjectName(QStringLiteral("scanStatus"));
    m_cameraButton = new Button(QString(), Button::Variant::Ghost, content);
    m_cameraButton->setObjectName(QStringLiteral("scanSwitchCamera"));
    m_closeButton = new Button(QString(), Button::Variant::Secondary, content);
    m_closeButton->setObjectName(QStringLiteral("scanClose"));
    m_stopButton = new Button(QString(), Button::Variant::Danger, content);
    m_stopButton->setObjectName(QStringLiteral("scanStop"));

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(Theme::Spacing::sm);
    buttons->addWidget(m_cameraButton);
    buttons->addStretch(1);
    buttons->addWidget(m_closeButton);
    buttons->addWidget(m_stopButton);

    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Theme::Spacing::md);
    layout->addWidget(m_title);
    layout->addWidget(m_preview);
    layout->addWidget(m_status);
    layout->addLayout(buttons);
    setContent(content);

    // All three exits lead to finish(), so the camera is stopped whichever way the dialog goes
    // away.
    connect(this, &Modal::closeRequested, this, &ScanDialog::finish);
    connect(m_closeButton, &QAbstractButton::clicked, this, &ScanDialog::finish);
    connect(m_stopButton, &QAbstractButton::clicked, this, &ScanDialog::finish);
    // Cycling goes straight to the camera; the button's title is refreshed later through
    // cameraChanged.
    connect(m_cameraButton, &QAbstractButton::clicked, m_camera, &BarcodeCamera::cycleCamera);
    connect(m_camera, &BarcodeCamera::codeDecoded, this, &ScanDialog::handleCode);
    connect(m_camera, &BarcodeCamera::cameraChanged, this, &ScanDialog::updateCameraButton);
    // An unavailable camera only swaps the status key; the dialog stays open and shows the
    // permission message.
    connect(m_camera, &BarcodeCamera::unavailable, this, [this] {
        m_messageKey = QStringLiteral("camera.permission");
        retranslate();
    });
    // The key is set before the first retranslate() so the status line never reads an empty key.
    m_messageKey = QStringLiteral("scan.hint");
    retranslate();
}

ScanDialog::~ScanDialog() = default;

void ScanDialog::openScanner()
{
    // A dialog reused after an earlier scan would otherwise drop every new code in handleCode().
    m_done = false;
    m_messageKey = QStringLiteral("scan.hint");
    retranslate();
    open();
    m_camera->start();
}

void ScanDialog::finish()
{
    m_camera->stop();
    // finish() can run on a hidden dialog, for example a close request after a scan already closed
    // it; the camera is stopped again, but finished() is emitted at most once per showing.
    const bool wasOpen = isVisible();
    hide();
    if (wasOpen)
        emit finished();
}

void ScanDialog::handleCode(const QString& code)
{
    // A code that normalizes to nothing leaves m_done unset, so scanning carries on.
    const QString normalized = ProductScanService::normalize(code);
    // The camera keeps reading the same code until the dialog is gone: only the first one counts.
    if (m_done || normalized.isEmpty())
        return;
    m_done = true;
    // Listeners get codeScanned() before finish() emits finished().
    emit codeScanned(normalized);
    finish();
}

// Feeds an image to the camera's decoder; any code found comes back through codeDecoded into
// handleCode().
void ScanDialog::handleFrame(const QImage& frame)
{
    m_camera->decodeFrame(frame);
}

QString ScanDialog::statusText() const
{
    return m_status->text();
}

void ScanDialog::changeEvent(QEvent* event)
{
    Modal::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

// The button shows only with two or more cameras. With labels ["Front", "Back"] and index 1 it
// reads "Back"; an index outside the list, such as -1, gives the translated switch-camera text.
void ScanDialog::updateCameraButton()
{
    const QStringList labels = m_camera->cameraLabels();
    const int index = m_camera->currentCameraIndex();
    m_cameraButton->setVisible(labels.size() > 1);
    m_cameraButton->setTitle(
        index >= 0 && index < labels.size() ? labels.at(index) : t(QStringLiteral("scan.switchCamera")));
}

void ScanDialog::retranslate()
{
    m_title->setText(t(QStringLiteral("scan.title")));
    m_status->setText(t(m_messageKey));
    m_closeButton->setTitle(t(QStringLiteral("message096")));
    m_stopButton->setTitle(t(QStringLiteral("scan.stop")));
    // The camera button's fallback title is translated, so it is refreshed with the other texts.
    updateCameraButton();
}
