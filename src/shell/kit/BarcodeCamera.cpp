/*
 * Runs one camera at a time into a video sink and reads barcodes from its frames on a worker
 * thread. start() picks a device and startCamera() builds the camera, while stop(), errors and
 * destruction all go through stopCamera(). Each new frame is stored and marked stale and
 * undecoded. A repeating timer then converts the newest frame once and hands it to
 * BarcodeFrameDecoder::decode through QtConcurrent, with at most one decode running; a non-empty
 * result is emitted as codeDecoded().
 */
#include "shell/kit/BarcodeCamera.h"

#include "features/pos/services/ScanCameraChoice.h"
#include "shell/kit/BarcodeFrameDecoder.h"

#include <QCamera>
#include <QCameraDevice>
#include <QCameraFormat>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QVideoSink>
#include <QtConcurrent/QtConcurrentRun>

Q_LOGGING_CATEGORY(lcScanCamera, "tillvane.pos")

namespace {

QStringList descriptionsOf(const QList<QCameraDevice>& devices)
{
    QStringList descriptions;
    for (const QCameraDevice& device : devices)
        descriptions.append(device.description());
    return descriptions;
}

// 1280 x 720 at the highest frame rate it offers; a null format (the camera's own) otherwise.
QCameraFormat idealFormat(const QCameraDevice& device)
{
    QCameraFormat best;
    for (const QCameraFormat& format : device.videoFormats()) {
        if (format.resolution() != QSize(BarcodeCamera::idealWidth, BarcodeCamera::idealHeight))
            continue;
        if (best.isNull() || format.maxFrameRate() > best.maxFrameRate())
            best = format;
    }
    return best;
}

} // namespace

BarcodeCamera::BarcodeCamera(QObject* parent)
    : QObject(parent)
    , m_sink(new QVideoSink(this))
{
    m_session.setVideoSink(m_sink);
    // Frames are only stored here; conversion to an image waits until latestImage() is called, so
    // frames nobody reads are never converted.
    connect(m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
        m_frame = frame;
        m_imageStale = true;
        m_decodedLatest = false;
        emit frameChanged();
    });
    m_decodeTimer.setInterval(decodeIntervalMs);
    connect(&m_decodeTimer, &QTimer::timeout, this, &BarcodeCamera::decodeLatest);
    connect(&m_decoding, &QFutureWatcher<QString>::finished, this, [this] {
        // A future with no result yields an empty code, and empty codes are not emitted.
        const QString code
            = m_decoding.future().isValid() && m_decoding.future().resultCount() > 0 ? m_decoding.result() : QString();
        if (!code.isEmpty())
            emit codeDecoded(code);
    });
}

BarcodeCamera::~BarcodeCamera()
{
    stopCamera();
    // The worker only reads its own copy of the frame; waiting keeps its result from outliving us.
    m_decoding.waitForFinished();
}

bool BarcodeCamera::start()
{
    m_devices = QMediaDevices::videoInputs();
    const QStringList descriptions = descriptionsOf(m_devices);
    int defaultIndex = -1;
    const QCameraDevice fallback = QMediaDevices::defaultVideoInput();
    // The default device is matched against the list to get its index, or -1 when it is not there,
    // for ScanCameraChoice to choose from.
    for (qsizetype i = 0; i < m_devices.size(); ++i) {
        if (m_devices.at(i) == fallback)
            defaultIndex = int(i);
    }
    const int index = ScanCameraChoice::preferredIndex(descriptions, defaultIndex);
    // With no usable device, any running camera is stopped and unavailable() is emitted instead of
    // starting one.
    if (index < 0) {
        stopCamera();
        emit unavailable();
        return false;
    }
    startCamera(index);
    return true;
}

void BarcodeCamera::stop()
{
    stopCamera();
}

bool BarcodeCamera::isActive() const
{
    return m_camera && m_camera->isActive();
}

QStringList BarcodeCamera::cameraLabels() const
{
    return ScanCameraChoice::labels(descriptionsOf(m_devices));
}

void BarcodeCamera::cycleCamera()
{
    if (m_devices.size() < 2)
        return;
    // Wraps around, so with three cameras index 2 goes to 0; fewer than two cameras leaves the
    // running one alone.
    startCamera((m_index + 1) % int(m_devices.size()));
}

QImage BarcodeCamera::latestImage()
{
    if (m_imageStale) {
        m_image = m_frame.isValid() ? m_frame.toImage() : QImage();
        m_imageStale = false;
    }
    return m_image;
}

void BarcodeCamera::decodeFrame(const QImage& frame)
{
    // Only one decode runs at a time; a frame offered while one is running is dropped, not queued.
    if (frame.isNull() || m_decoding.isRunning())
        return;
    m_decoding.setFuture(QtConcurrent::run(&BarcodeFrameDecoder::decode, frame));
}

void BarcodeCamera::startCamera(int index)
{
    stopCamera();
    m_index = index;
    const QCameraDevice device = m_devices.at(index);
    m_camera = new QCamera(device, this);
    const QCameraFormat format = idealFormat(device);
    // Without a 1280 × 720 format the camera keeps its own format.
    if (!format.isNull())
        m_camera->setCameraFormat(format);
    // On an error the camera is stopped and unavailable() is emitted; NoError reports are ignored.
    connect(m_camera, &QCamera::errorOccurred, this, [this](QCamera::Error error, const QString& text) {
        if (error == QCamera::NoError)
            return;
        qCWarning(lcScanCamera).noquote() << "Camera failed:" << text;
        stopCamera();
        emit unavailable();
    });
    m_session.setCamera(m_camera);
    m_camera->start();
    m_decodeTimer.start();
    emit cameraChanged();
}

void BarcodeCamera::stopCamera()
{
    m_decodeTimer.stop();
    if (m_camera) {
        m_session.setCamera(nullptr);
        m_camera->stop();
        // deleteLater rather than delete, since stopCamera() also runs inside the camera's own
        // errorOccurred handler.
        m_camera->deleteLater();
        m_camera = nullptr;
    }
    m_frame = QVideoFrame();
    m_image = QImage();
    m_imageStale = false;
    // Marking the cleared frame as decoded keeps a timer tick from decoding an empty image.
    m_decodedLatest = true;
}

void BarcodeCamera::decodeLatest()
{
    // A frame is decoded once; a still camera picture is not worth reading again.
    if (m_decodedLatest || m_decoding.isRunning())
        return;
    const QImage image = latestImage();
    // Marked before decoding, so a frame dropped by a running decode is not offered again; only a
    // new frame clears the flag.
    m_decodedLatest = true;
    decodeFrame(image);
}
