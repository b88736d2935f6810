#pragma once

#include <QBuffer>
#include <QObject>
#include <QPointer>

class QAudioSink;
class QSoundEffect;

// The till's short sounds. They play only while the sounds preference is on; the outputs are made
// when the sounds are first wanted (priming) and made again after the first user input, since
// some systems only open audio once the user has done something. A sound that cannot play (no
// device, no audio system) is silently skipped.
class PosSounds : public QObject
{
    Q_OBJECT

public:
    enum class Sound
    {
        AddToCart,
        ScanSuccess,
        ScanError
    };
    Q_ENUM(Sound)

    // The one player of the running program, owned by the application object.
    static PosSounds& instance();

    bool isEnabled() const { return m_enabled; }
    // Switching on also primes the outputs.
    void setEnabled(bool enabled);
    void prime();
    // From the start, cutting the same sound if it is still playing.
    void play(Sound sound);

signals:
    // A sound was started (or tried, when the system has no output).
    void played(PosSounds::Sound sound);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit PosSounds(QObject* parent);

    void prepareEffects();
    void prepareTone();
    void playTone();

    bool m_enabled = true;
    bool m_waitingForInput = false;
    bool m_primedOnce = false;
    QPointer<QSoundEffect> m_addToCart;
    QPointer<QSoundEffect> m_scanSuccess;
    QPointer<QAudioSink> m_toneSink;
    QBuffer m_tone;
};

void setPosSoundsEnabled(bool enabled);
// The same switch under the cart's name for it.
void setCartSoundPolicy(bool enabled);
void primePosAudio();
void playAddToCart();
void playScanSuccess();
void playScanError();
