#pragma once

#include "shell/kit/Modal.h"

#include <QImage>

class BarcodeCamera;
class Button;
class CameraPreview;
class ThemedLabel;

// Reads one code with the camera for a form field (a product's barcode): the first code read
// is announced through codeScanned() and the dialog closes itself. Closing stops the camera.
class ScanDialog : public Modal
{
    Q_OBJECT
public:
    explicit ScanDialog(QWidget* host);
    ~ScanDialog() override;

    // Opens the dialog and starts the camera.
    void openScanner();
    // Stops the camera and hides the dialog.
    void finish();

    void handleCode(const QString& code);
    void handleFrame(const QImage& frame);

    QString statusText() const;

signals:
    void codeScanned(const QString& code);
    void finished();

protected:
    void changeEvent(QEvent* event) override;

private:
    void updateCameraButton();
    void retranslate();

    BarcodeCamera* m_camera;
    CameraPreview* m_preview;
    ThemedLabel* m_title;
    ThemedLabel* m_status;
    Button* m_cameraButton;
    Button* m_closeButton;
    Button* m_stopButton;
    QString m_messageKey;
    bool m_done = false;
};
