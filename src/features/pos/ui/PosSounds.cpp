/*
 * Plays the till's three sounds through one application-owned player: two recorded clips through
 * sound effects, and a generated error tone streamed from a buffer through an audio sink. Outputs
 * are built lazily by prime, which every play and every switch-on calls, and which rebuilds only
 * what is missing. The first prime also installs an application-wide event filter. At the first
 * mouse, key, touch or tablet press, the filter drops any output that reported an error and primes
 * again. Free functions give callers the shared instance.
 */
#include "features/pos/ui/PosSounds.h"

#include "features/pos/services/ErrorTone.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QCoreApplication>
#include <QEvent>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcPosSounds, "tillvane.pos.sounds")

namespace {

const QUrl addToCartSource(QStringLiteral("qrc:/pos/sounds/add_to_cart.wav"));
const QUrl scanSuccessSource(QStringLiteral("qrc:/pos/sounds/scan_success.wav"));

// The tone's samples in the device's own format, the same value on every channel.
QByteArray toneFrames(const QAudioFormat& format)
{
    // One float per frame comes from the tone generator at the device's sample rate, and each is
    // written once per channel, so a 2-channel Int16 format gives 4 bytes per sample.
    const QList<float> samples = errorToneSamples(format.sampleRate());
    const int channels = format.channelCount();
    QByteArray frames;
    frames.reserve(samples.size() * format.bytesPerFrame());
    for (float sample : samples) {
        for (int channel = 0; channel < channels; ++channel) {
            if (format.sampleFormat() == QAudioFormat::Float) {
                frames.append(reinterpret_cast<const char*>(&sample), sizeof sample);
            } else {
                // Anything but Float is written as signed 16-bit, which matches prepareTone, the
                // only caller in this file, as it settles on Int16 or Float. For example 0.5
                // becomes lround(16383.5) = 16384, and 1.3 is clamped to 32767.
                const qint16 value = qint16(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767));
                frames.append(reinterpret_cast<const char*>(&value), sizeof value);
            }
        }
    }
    return frames;
}

bool isUserInput(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::KeyPress || type == QEvent::TouchBegin
        || type == QEvent::TabletPress;
}

} // namespace

PosSounds::PosSounds(QObject* parent)
    : QObject(parent)
{
}

PosSounds& PosSounds::instance()
{
    // A guarded pointer, so if the application object has already deleted the player, a fresh one
    // is made on the next call.
    static QPointer<PosSounds> sounds;
    if (!sounds)
        sounds = new PosSounds(QCoreApplication::instance());
    return *sounds;
}

void PosSounds::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (enabled)
        prime();
}

void PosSounds::prime()
{
    prepareEffects();
    prepareTone();
    // The filter is installed on the first prime only; later primes just fill in outputs that are
    // missing.
    if (!m_primedOnce) {
        m_primedOnce = true;
        m_waitingForInput = true;
        QCoreApplication::instance()->installEventFilter(this);
    }
}

void PosSounds::play(Sound sound)
{
    if (!m_enabled)
        return;
    prime();
    switch (sound) {
    case Sound::AddToCart:
    case Sound::ScanSuccess: {
        QSoundEffect* effect = sound == Sound::AddToCart ? m_addToCart : m_scanSuccess;
        // Stopping before playing restarts a clip that is still sounding; an effect in error state
        // is skipped silently.
        if (effect && effect->status() != QSoundEffect::Error) {
            effect->stop();
            effect->play();
        }
        break;
    }
    case Sound::ScanError:
        playTone();
        break;
    }
    // Emitted even when no output existed and nothing was heard.
    emit played(sound);
}

bool PosSounds::eventFilter(QObject* watched, QEvent* event)
{
    if (m_waitingForInput && isUserInput(event->type())) {
        m_waitingForInput = false;
        QCoreApplication::instance()->removeEventFilter(this);
        // An output refused before any user gesture is made again now.
        if (m_addToCart && m_addToCart->status() == QSoundEffect::Error)
            delete m_addToCart;
        if (m_scanSuccess && m_scanSuccess->status() == QSoundEffect::Error)
            delete m_scanSuccess;
        if (m_toneSink && m_toneSink->error() != QAudio::NoError)
            delete m_toneSink;
        // The deletions above null the guarded pointers, so this prime builds fresh outputs in
        // their place.
        prime();
    }
    // The input event is never consumed; it goes on to its target.
    return QObject::eventFilter(watched, event);
}

void PosSounds::prepareEffects()
{
    if (m_addToCart && m_scanSuccess)
        return;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    // With no default output nothing is made, and a later prime tries again.
    if (device.isNull())
        return;
    const auto make = [this, &device](const QUrl& source) {
        auto* effect = new QSoundEffect(device, this);
        effect->setSource(source);
        return effect;
    };
    if (!m_addToCart)
        m_addToCart = make(addToCartSource);
    if (!m_scanSuccess)
        m_scanSuccess = make(scanSuccessSource);
}

void PosSounds::prepareTone()
{
    if (m_toneSink)
        return;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return;
    QAudioFormat format = device.preferredFormat();
    // Int16 is preferred over the device's own sample format, with Float as the only fallback; if
    // neither fits, no sink is made and playTone does nothing.
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format))
        format.setSampleFormat(QAudioFormat::Float);
    if (!device.isFormatSupported(format) || format.sampleRate() <= 0 || format.channelCount() <= 0) {
        qCDebug(lcPosSounds) << "no usable format for the error tone on" << device.description();
        return;
    }
    // The buffer's data is replaced while it is closed; playTone reopens it for reading.
    m_tone.close();
    m_tone.setData(toneFrames(format));
    m_toneSink = new QAudioSink(device, format, this);
}

void PosSounds::playTone()
{
    if (!m_toneSink)
        return;
    // Stopping, closing and reopening the buffer puts its read position back at zero, so each
    // error tone plays from its first frame.
    m_toneSink->stop();
    m_tone.close();
    if (!m_tone.open(QIODevice::ReadOnly))
        return;
    m_toneSink->start(&m_tone);
}

void setPosSoundsEnabled(bool enabled)
{
    PosSounds::instance().setEnabled(enabled);
}

void setCartSoundPolicy(bool enabled)
{
    setPosSoundsEnabled(enabled);
}

void primePosAudio()
{
    PosSounds::instance().prime();
}

void playAddToCart()
{
    PosSounds::instance().play(PosSounds::Sound::AddToCart);
}

void playScanSuccess()
{
    PosSounds::instance().play(PosSounds::Sound::ScanSuccess);
}

void playScanError()
{
    PosSounds::instance().play(PosSounds::Sound::ScanError);
}
