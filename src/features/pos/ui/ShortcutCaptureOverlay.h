#pragma once

#include "features/pos/services/PosShortcutAction.h"
#include "features/pos/services/ShortcutCombo.h"

#include <QWidget>

#include <optional>

class ThemedLabel;

// Covers the window while a new combination is being taken: the next key press goes nowhere
// else (not even to the window's own shortcuts) and is reported whole. Escape or a click
// anywhere cancels. While it is open the till's shortcuts stand still.
class ShortcutCaptureOverlay : public QWidget
{
    Q_OBJECT

public:
    explicit ShortcutCaptureOverlay(QWidget* host);
    ~ShortcutCaptureOverlay() override;

    void start(PosShortcutAction action);
    void stop();
    bool isCapturing() const { return m_capturing; }
    PosShortcutAction action() const { return m_action; }

    // Keeps listening and says (message key) why the last press was refused.
    void showError(const QString& key);
    QString errorText() const;

signals:
    // No combination when the press could not make one (a modifier alone).
    void pressed(std::optional<ShortcutCombo> combo);
    void cancelled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();
    bool isInMyWindow(QObject* object) const;
    void retranslate();

    PosShortcutAction m_action = PosShortcutAction::CompleteSale;
    bool m_capturing = false;
    QString m_errorKey;
    ThemedLabel* m_title;
    ThemedLabel* m_pressKeys;
    ThemedLabel* m_pressEsc;
    ThemedLabel* m_error;
    QWidget* m_box;
};
