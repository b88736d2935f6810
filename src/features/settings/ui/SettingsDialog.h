#pragma once

#include <QPointer>
#include <QWidget>

class Button;
class Modal;
class Preferences;
class PreferencesErrorBanner;
class QVBoxLayout;
class ThemedLabel;

// The frame every settings dialog shares: a title and hint, the preferences error while there
// is one, the dialog's own fields, and a closing button at the bottom (message045 unless told
// otherwise). Shown in a Modal; Escape and the close button close it, Enter accepts it.
class SettingsDialog : public QWidget
{
    Q_OBJECT
public:
    explicit SettingsDialog(Preferences& preferences, QWidget* parent = nullptr);

    // Puts this dialog in a new modal over `host`'s window and shows it.
    void open(QWidget* host);
    // Hides the modal and lets it (and this dialog) go.
    void close();
    Modal* modal() const;
    Button* acceptButton() const { return m_accept; }
    QString title() const;

signals:
    void closed();

protected:
    void setTitleKeys(const QString& titleKey, const QString& hintKey = {});
    QVBoxLayout* body() const { return m_body; }
    Preferences& preferences() const { return m_preferences; }

    // Enter and the bottom button. Closing is the default: the choices were taken at once.
    virtual void accept();
    // Re-reads every text in the language active now; overrides call the base.
    virtual void retranslate();

    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    Preferences& m_preferences;
    ThemedLabel* m_title;
    ThemedLabel* m_hint;
    PreferencesErrorBanner* m_error;
    QVBoxLayout* m_body;
    Button* m_accept;
    QPointer<Modal> m_modal;
    QString m_titleKey;
    QString m_hintKey;
};
