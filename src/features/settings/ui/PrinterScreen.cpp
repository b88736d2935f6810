/*
 * The printer settings page covers the printer type, connection state, receipt footer and a test
 * print. load reads the values from KeyValueSettings asynchronously, and m_saved holds the last
 * values loaded or saved. m_typeValue, m_connected and m_showsError hold the edited state, which
 * refreshStatus turns into the status line, buttons and device hint. Choosing a type only edits
 * state until Save, but the connect button stores the status at once. Cancel restores m_saved and
 * leaves through the Router; Reset, once confirmed, resets the store and reloads.
 */
#include "features/settings/ui/PrinterScreen.h"

#include "app/ErrorMessage.h"
#include "app/FutureCallbacks.h"
#include "app/Translator.h"
#include "settings/StoreProfile.h"
#include "shell/kit/Button.h"
#include "shell/kit/Card.h"
#include "shell/kit/CentredScrollPage.h"
#include "shell/kit/ChoiceButtons.h"
#include "shell/kit/MultiLineInput.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/navigation/DialogHost.h"
#include "shell/navigation/Router.h"
#include "shell/print/ReceiptPrinter.h"
#include "shell/theme/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcPrinterScreen, "tillvane.settings")

namespace {

// The type value that means no printer: it blocks connecting and keeps the test print hidden.
const QString noneType = QStringLiteral("none");
// The brand a test receipt carries while the shop has no name.
const QString fallbackStoreName = QStringLiteral("TILLVANE POS");

ThemedLabel* label(Theme::TextStyle style, Theme::ColorName color)
{
    return new ThemedLabel(style, color, ThemedLabel::Placement::Start);
}

} // namespace

PrinterScreen::PrinterScreen(KeyValueSettings& keyValues, StoreProfile& storeProfile, Router& router, QWidget* parent)
    : QWidget(parent)
    , m_settings(keyValues)
    , m_storeProfile(storeProfile)
    , m_router(router)
    , m_warning(label(Theme::TextStyle::Body, &Theme::Colors::warning))
    , m_statusTitle(label(Theme::TextStyle::Caption, &Theme::Colors::textSecondary))
    , m_status(label(Theme::TextStyle::H3, &Theme::Colors::textPrimary))
    , m_error(label(Theme::TextStyle::Caption, &Theme::Colors::danger))
    , m_connect(new Button(QString(), Button::Variant::Secondary))
    , m_typeLabel(label(Theme::TextStyle::Caption, &Theme::Colors::textSecondary))
    , m_type(new ChoiceButtons)
    , m_device(label(Theme::TextStyle::Caption, &Theme::Colors::textMuted))
    , m_testPrint(new Button(QString(), Button::Variant::Secondary))
    , m_footer(new MultiLineInput)
    , m_save(new Button(QString(), Button::Variant::Primary))
    , m_cancel(new Button(QString(), Button::Variant::Secondary))
    , m_reset(new Button(QString(), Button::Variant::Ghost))
{
    setObjectName(QStringLiteral("printerScreen"));
    m_warning->setObjectName(QStringLiteral("printerWarning"));
    m_status->setObjectName(QStringLiteral("printerStatus"));
    m_error->setObjectName(QStringLiteral("printerError"));
    m_connect->setObjectName(QStringLiteral("printerConnect"));
    m_type->setObjectName(QStringLiteral("printerType"));
    m_testPrint->setObjectName(QStringLiteral("printerTestPrint"));
    m_footer->setObjectName(QStringLiteral("printerFooter"));
    m_save->setObjectName(QStringLiteral("printerSave"));
    m_cancel->setObjectName(QStringLiteral("printerCancel"));
    m_reset->setObjectName(QStringLiteral("printerReset"));
    // The error line shows only after connecting is tried with no printer type; refreshStatus
    // controls it from then on.
    m_error->hide();

    auto* warning = new Card;
    warning->addWidget(m_warning);

    auto* statusRow = new QHBoxLayout;
    statusRow->setSpacing(Theme::Spacing::md);
    auto* statusTexts = new QVBoxLayout;
    statusTexts->setSpacing(Theme::Spacing::xs);
    statusTexts->addWidget(m_statusTitle);
    statusTexts->addWidget(m_status);
    statusRow->addLayout(statusTexts, 1);
    statusRow->addWidget(m_connect, 0, Qt::AlignVCenter);
    auto* status = new Card;
    status->contentLayout()->addLayout(statusRow);
    status->addWidget(m_error);
    status->addWidget(m_testPrint);

    m_type->addChoice(QStringLiteral("usb"), QStringLiteral("printer.usb"));
    m_type->addChoice(QStringLiteral("bluetooth"), QStringLiteral("printer.bluetooth"));
    m_type->addChoice(noneType, QStringLiteral("printer.none"));
    auto* type = new Card;
    type->addWidget(m_typeLabel);
    type->addWidget(m_type);
    type->addWidget(m_device);

    auto* footer = new Card;
    footer->addWidget(m_footer);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(Theme::Spacing::sm);
    actions->addWidget(m_save, 1);
    actions->addWidget(m_cancel, 1);
    actions->addWidget(m_reset);

    auto* content = new QWidget;
    content->setMaximumWidth(Theme::ContentWidth::screen);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(Theme::Spacing::lg, Theme::Spacing::lg, Theme::Spacing::lg, Theme::Spacing::lg);
    column->setSpacing(Theme::Spacing::md);
    column->addWidget(warning);
    column->addWidget(status);
    column->addWidget(type);
    column->addWidget(footer);
    column->addLayout(actions);
    column->addStretch(1);

    placeCentredScrolling(this, content);

    connect(m_connect, &QAbstractButton::clicked, this, &PrinterScreen::toggleConnection);
    connect(m_type, &ChoiceButtons::chosen, this, &PrinterScreen::chooseType);
    connect(m_testPrint, &QAbstractButton::clicked, this, &PrinterScreen::testPrint);
    connect(m_save, &QAbstractButton::clicked, this, &PrinterScreen::save);
    connect(m_cancel, &QAbstractButton::clicked, this, &PrinterScreen::cancel);
    connect(m_reset, &QAbstractButton::clicked, this, &PrinterScreen::reset);

    retranslate();
    // Until the asynchronous load answers, the screen shows what interpret gives with all three
    // stored values absent, so it is never blank; load then replaces it.
    display(PrinterSettings::interpret(std::nullopt, std::nullopt, std::nullopt, translationLanguageCode()));
    load();
}

QString PrinterScreen::statusText() const
{
    return m_status->text();
}

QString PrinterScreen::statusError() const
{
    // Returns an empty string while the error line is hidden, whatever text the label holds.
    return m_error->isHidden() ? QString() : m_error->text();
}

QString PrinterScreen::testReceiptText() const
{
    // A shop with an empty name prints fallbackStoreName instead.
    const QString store = m_storeProfile.storeName().isEmpty() ? fallbackStoreName : m_storeProfile.storeName();
    // Four lines joined by newlines: the store name, the translated test-receipt title, a rule of
    // 30 repeated characters, and the footer or the language's default footer.
    return QStringList { store, t(QStringLiteral("printer.testReceipt")), QString(30, QChar(0x2500)),
        footerOrDefault() }
        .join(u'\n');
}

void PrinterScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        // The default footer is the language's, so what is shown is read again.
        load();
    }
}

void PrinterScreen::load()
{
    // Each load takes a new ticket, and only the latest read's reply is applied, so a slow earlier
    // read cannot overwrite a later one, such as the reload that a language change triggers.
    const LatestRequest::Ticket request = m_requests.next();
    whenFinished(
        this, m_settings.load(translationLanguageCode()),
        [this, request](const PrinterValues& values) {
            if (!m_requests.isCurrent(request))
                return; // a newer read is on its way
            m_saved = values;
            display(values);
            // The counter grows only when a reply is applied, not for stale or failed reads.
            ++m_loadCount;
        },
        [](const std::exception_ptr& error) {
            qCWarning(lcPrinterScreen) << "Error reading printer settings:" << describeFailure(error);
        });
}

void PrinterScreen::display(const PrinterValues& values)
{
    m_footer->setText(values.footer);
    // display replaces the whole edited state, clears any error and redraws the status.
    m_typeValue = values.type;
    m_connected = values.connected;
    m_showsError = false;
    refreshStatus();
}

void PrinterScreen::toggleConnection()
{
    // With no printer type, the connect button changes nothing and only shows the error line.
    if (m_typeValue == noneType) {
        m_showsError = true;
        refreshStatus();
        return;
    }
    m_showsError = false;
    m_connected = !m_connected;
    // The toggled state is copied into m_saved so a later Cancel keeps it. It is saved at once,
    // and a failed save is only logged while the screen keeps the new state.
    m_saved.connected = m_connected;
    whenFinished(
        this, m_settings.saveStatus(m_connected), [] {},
        [](const std::exception_ptr& error) {
            qCWarning(lcPrinterScreen) << "Error saving printer status:" << describeFailure(error);
        });
    refreshStatus();
}

// Choosing a real type marks it connected and choosing "none" marks it disconnected; nothing is
// stored until save.
void PrinterScreen::chooseType(const QString& type)
{
    m_typeValue = type;
    m_connected = type != noneType;
    m_showsError = false;
    refreshStatus();
}

void PrinterScreen::save()
{
    // The footer is trimmed before saving, so a blank footer is stored as empty, and the test
    // receipt then uses the language's default.
    const PrinterValues values { m_footer->text().trimmed(), m_typeValue, m_connected };
    whenFinished(
        this, m_settings.save(values),
        [this, values] {
            // Only after the write succeeds do the values become m_saved, and the field then shows
            // the trimmed footer.
            m_saved = values;
            m_footer->setText(values.footer);
            notify({ t(QStringLiteral("message076")), t(QStringLiteral("printer.savedSuccess")) }, [] {});
        },
        [](const std::exception_ptr& error) {
            qCWarning(lcPrinterScreen) << "Error saving printer settings:" << describeFailure(error);
            notify({ t(QStringLiteral("message020")), t(QStringLiteral("message022")) }, [] {});
        });
}

void PrinterScreen::cancel()
{
    // Edits are discarded before leaving, so the screen shows the stored values when it is opened
    // again.
    display(m_saved);
    m_router.backOrMore();
}

void PrinterScreen::reset()
{
    ConfirmOptions options;
    options.title = t(QStringLiteral("printer.reset"));
    options.message = t(QStringLiteral("printer.resetConfirm"));
    options.confirmText = t(QStringLiteral("printer.reset"));
    // The QPointer lets the callback tell whether the screen was destroyed while the confirmation
    // was open; a declined confirmation or a destroyed screen does nothing.
    confirmAction(options, [self = QPointer<PrinterScreen>(this)](bool confirmed) {
        if (!confirmed || !self)
            return;
        whenFinished(
            self.data(), self->m_settings.reset(),
            [self] {
                // After the reset, load reads the stored values back so the screen shows them.
                self->load();
                notify({ t(QStringLiteral("message076")), t(QStringLiteral("printer.savedSuccess")) }, [] {});
            },
            [](const std::exception_ptr& error) {
                qCWarning(lcPrinterScreen) << "Error resetting printer settings:" << describeFailure(error);
                notify({ t(QStringLiteral("message020")), t(QStringLiteral("message022")) }, [] {});
            });
    });
}

void PrinterScreen::testPrint()
{
    // Prints the same text that testReceiptText returns; a notice appears only when the printer
    // reports success.
    ReceiptPrinter::print(this, testReceiptText(), [](bool printed) {
        if (printed)
            notify({ t(QStringLiteral("printer.testPrint")), t(QStringLiteral("printer.testReceipt")) }, [] {});
    });
}

void PrinterScreen::refreshStatus()
{
    // The printer counts as ready only when it is connected and has a real type. This drives the
    // status dot and colour, the connect button's title and whether the test print is visible.
    const bool ready = m_connected && m_typeValue != noneType;
    m_status->setText(ready ? QStringLiteral("● ") + t(QStringLiteral("printer.connected"))
                            : QStringLiteral("○ ") + t(QStringLiteral("printer.notConnected")));
    m_status->setColorName(ready ? &Theme::Colors::success : &Theme::Colors::textSecondary);
    m_connect->setTitle(t(ready ? QStringLiteral("printer.disconnect") : QStringLiteral("printer.connect")));
    // The text is set on every call so a language change reaches it, and its visibility follows
    // m_showsError.
    m_error->setText(t(QStringLiteral("printer.select")));
    m_error->setVisible(m_showsError);
    m_testPrint->setVisible(ready);
    m_type->setCurrent(m_typeValue);
    // Only USB and Bluetooth have a device hint; for any other type the line is emptied and
    // hidden.
    const QString deviceKey = m_typeValue == QLatin1String("usb") ? QStringLiteral("printer.deviceUsb")
        : m_typeValue == QLatin1String("bluetooth")               ? QStringLiteral("printer.deviceBt")
                                                                  : QString();
    m_device->setText(deviceKey.isEmpty() ? QString() : t(deviceKey));
    m_device->setVisible(!deviceKey.isEmpty());
}

void PrinterScreen::retranslate()
{
    m_warning->setText(t(QStringLiteral("printer.warning")));
    m_statusTitle->setText(t(QStringLiteral("printer.status")));
    m_typeLabel->setText(t(QStringLiteral("printer.typeLabel")));
    m_testPrint->setTitle(t(QStringLiteral("printer.testPrint")));
    m_footer->setLabel(t(QStringLiteral("printer.footer")));
    m_footer->setHint(t(QStringLiteral("printer.footerHint")));
    // The placeholder shows the same language default that footerOrDefault falls back to.
    m_footer->setPlaceholderText(PrinterSettings::defaultFooter(translationLanguageCode()));
    m_save->setTitle(t(QStringLiteral("printer.save")));
    m_cancel->setTitle(t(QStringLiteral("printer.cancel")));
    m_reset->setTitle(t(QStringLiteral("printer.reset")));
    // refreshStatus is called again because the status, connect and error texts are translated
    // there.
    refreshStatus();
}

QString PrinterScreen::footerOrDefault() const
{
    const QString footer = m_footer->text().trimmed();
    // A footer that is empty or only whitespace falls back to the default for the current
    // translation language.
    return footer.isEmpty() ? PrinterSettings::defaultFooter(translationLanguageCode()) : footer;
}
