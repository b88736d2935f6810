/*
 * Paints the shared BarcodeCamera's newest frame. Each frameChanged schedules a repaint, and
 * paintEvent pulls latestImage, scales it to cover the widget and clips it to rounded corners over
 * a plain fill.
 */
#include "shell/kit/CameraPreview.h"

#include "shell/kit/BarcodeCamera.h"
#include "shell/theme/Theme.h"

#include <QPainter>
#include <QPainterPath>

CameraPreview::CameraPreview(BarcodeCamera& camera, QWidget* parent)
    : QWidget(parent)
    , m_camera(camera)
{
    setObjectName(QStringLiteral("cameraPreview"));
    setMinimumHeight(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(&m_camera, &BarcodeCamera::frameChanged, this, qOverload<>(&QWidget::update));
}

void CameraPreview::setFaded(bool faded)
{
    if (m_faded == faded)
        return;
    m_faded = faded;
    update();
}

void CameraPreview::paintEvent(QPaintEvent*)
{
    // A collapsed preview paints nothing and does not ask the camera for its image.
    if (height() <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Faded, the whole picture, background included, is drawn at 6% opacity.
    painter.setOpacity(m_faded ? fadedOpacity : 1.0);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), Theme::Radius::md, Theme::Radius::md);
    painter.setClipPath(clip);
    painter.fillRect(rect(), Theme::current().colors().surfaceSecondary);

    const QImage image = m_camera.latestImage();
    if (image.isNull())
        return;
    // Scaled to cover: a 1280 x 720 frame in a 400 x 400 widget becomes 711 x 400 at x = (400 -
    // 711) / 2 = -155, so both sides are cut off.
    const QSize scaled = image.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
    const QRect target(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
}
