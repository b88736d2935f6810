#pragma once

#include <QCameraDevice>
#include <QFutureWatcher>
#include <QImage>
#include <QList>
#include <QMediaCaptureSession>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVideoFrame>

class QCamera;
class QVideoSink;

// The camera side of scanning: picks and streams a camera (ideally 1280 x 720), keeps the newest
// frame for the preview and decodes one frame every 150 ms on a worker thread, one at a time.
// Frames can also be fed by hand, which is how scanning runs without a camera.
class BarcodeCamera : public QObject
{
    Q_OBJECT
public:
    static constexpr int decodeIntervalMs = 150;
    static constexpr int idealWidth = 1280;
    static constexpr int idealHeight = 720;

    explicit BarcodeCamera(QObject* parent = nullptr);
    ~BarcodeCamera() override;

    // Starts the preferred camera; false, with unavailable(), when there is none.
    bool start();
    void stop();
    bool isActive() const;

    QStringList cameraLabels() const;
    int currentCameraIndex() const { return m_index; }
    // The next camera, round the list.
    void cycleCamera();

    // The newest frame as an image (null before the first one).
    QImage latestImage();

    // Decodes `frame` as if the camera had delivered it; ignored while a decode runs.
    void decodeFrame(const QImage& frame);
    bool isDecoding() const { return m_decoding.isRunning(); }

signals:
    void frameChanged();
    void codeDecoded(const QString& code);
    // No camera, or the camera refused to stream (no permission, in use elsewhere).
    void unavailable();
    void cameraChanged();

private:
    void startCamera(int index);
    void stopCamera();
    void decodeLatest();

    QList<QCameraDevice> m_devices;
    int m_index = -1;
    QMediaCaptureSession m_session;
    QCamera* m_camera = nullptr;
    QVideoSink* m_sink;
    QTimer m_decodeTimer;
    QVideoFrame m_frame;
    QImage m_image;
    bool m_imageStale = false;
    bool m_decodedLatest = true;
    QFutureWatcher<QString> m_decoding;
};
