#pragma once

#include <QWidget>

class IconButton;
class QGraphicsOpacityEffect;
class QPropertyAnimation;
class QScrollArea;
class QVBoxLayout;

// A dialog drawn inside the window: a dimming overlay over the whole window and a centred box
// whose content scrolls. It asks to be closed (close button, Escape) through closeRequested()
// and never hides itself: its owner decides.
class Modal : public QWidget
{
    Q_OBJECT
public:
    static constexpr int defaultMaxBoxWidth = 400;
    static constexpr qreal maxBoxHeightShare = 0.9;
    static constexpr int closeInset = 12;
    static constexpr int closeIconSize = 20;

    // Covers the window of `host`.
    explicit Modal(QWidget* host);

    // Takes ownership of the content, replacing (and deleting) the previous one.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }

    // Shows the modal over everything else in the window, fading in, with the focus inside.
    void open();

    // Confirmation boxes are narrower than forms.
    void setMaximumBoxWidth(int width);
    int maximumBoxWidth() const { return m_maxBoxWidth; }

    IconButton* closeButton() const { return m_close; }
    QRect boxGeometry() const { return m_box; }

signals:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();
    void retranslate();

    QScrollArea* m_scroll;
    QWidget* m_body;
    QVBoxLayout* m_bodyLayout;
    QWidget* m_content = nullptr;
    IconButton* m_close;
    QGraphicsOpacityEffect* m_opacity;
    QPropertyAnimation* m_fade;
    QRect m_box;
    int m_maxBoxWidth = defaultMaxBoxWidth;
};
