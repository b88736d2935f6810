#pragma once

#include "features/pos/services/ProductScanService.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QWidget>

class BarcodeCamera;
class Button;
class CameraPreview;
class Modal;
class ProtectedServices;
class ThemedLabel;

// The till's camera scanner: a preview above a row of controls. While shown it streams the camera
// and sends each decoded code through the scan service; a found product is announced through
// productScanned(), several products with one code are offered in a list to pick from. The till
// adds the product and plays the sounds; the panel only says what happened.
class ScanPanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int fullHeight = 190;
    static constexpr int compactHeight = 64;

    explicit ScanPanel(ProtectedServices& services, QWidget* parent = nullptr);
    ~ScanPanel() override;

    // A code as if the camera had read it; ignored while another one is handled.
    void handleCode(const QString& code);
    // A frame as if the camera had delivered it.
    void handleFrame(const QImage& frame);
    bool isHandling() const { return m_handling; }

    void setPreviewHidden(bool hidden);
    bool isPreviewHidden() const { return m_previewHidden; }

    QString statusText() const;
    // The products offered after an ambiguous code, empty when no choice is open.
    QJsonArray candidates() const { return m_candidateProducts; }
    void pickCandidate(int index);

signals:
    void productScanned(const QJsonObject& product);
    void productNotFound(const QString& code);
    void scanFailed();
    // scan.stop: the owner hides the panel, which stops the camera.
    void closeRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyResult(const QString& code, const ProductScanResult& result);
    void showCandidates(const QJsonArray& products);
    void closeCandidates();
    void setMessageKey(const QString& key);
    void setStatusName(const QString& name);
    void updateCameraButton();
    void retranslate();

    ProductScanService m_service;
    BarcodeCamera* m_camera;
    CameraPreview* m_preview;
    ThemedLabel* m_status;
    Button* m_cameraButton;
    Button* m_previewButton;
    Button* m_stopButton;
    Modal* m_candidatesModal = nullptr;
    QJsonArray m_candidateProducts;
    bool m_handling = false;
    bool m_previewHidden = false;
    // The status shows either a message (by key) or a product's name as stored.
    QString m_messageKey;
    QString m_statusName;
};
