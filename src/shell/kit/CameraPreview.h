#pragma once

#include <QWidget>

class BarcodeCamera;

// Draws the camera's newest frame, cropped to fill the widget. Faded, it stays almost
// transparent: the camera keeps streaming for the decoder while the picture is out of the way.
class CameraPreview : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal fadedOpacity = 0.06;

    explicit CameraPreview(BarcodeCamera& camera, QWidget* parent = nullptr);

    void setFaded(bool faded);
    bool isFaded() const { return m_faded; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BarcodeCamera& m_camera;
    bool m_faded = false;
};
