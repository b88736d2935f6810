/*
 * Runs the modal that creates a catalogue product on the spot from a selling price, an optional
 * cost, an optional name and an optional photo. add checks the fields, then chains three steps: a
 * service call creates the product, the new id is stored on the dialog, and a second service call
 * reads the stored product back. Success clears the fields, closes the dialog and emits
 * productCreated; failure keeps the fields and reports the error. m_busy blocks a second add and
 * closing while the chain runs, and m_createdId carries a created id into a retry.
 */
#include "features/pos/ui/QuickProductDialog.h"

#include "app/AppError.h"
#include "app/Clock.h"
#include "app/CodeError.h"
#include "app/DateFormat.h"
#include "app/ErrorMessage.h"
#include "app/FutureCallbacks.h"
#include "app/Translator.h"
#include "features/cart/services/TillInput.h"
#include "features/products/services/ProductImage.h"
#include "features/products/services/ProductsRepository.h"
#include "services/ProtectedServices.h"
#include "shell/FilePicker.h"
#include "shell/kit/Button.h"
#include "shell/kit/DecimalDraftValidator.h"
#include "shell/kit/Input.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/navigation/DialogHost.h"
#include "shell/theme/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Side in pixels of the square the photo preview is fitted into.
constexpr int photoSize = 72;

// Result of the creation step, carrying the id on to the next step.
struct Created
{
    QString id;
    QJsonObject product;
};

} // namespace

QuickProductDialog::QuickProductDialog(ProtectedServices& services, QWidget* host)
    : Modal(host)
    , m_services(services)
    , m_help(new ThemedLabel(Theme::TextStyle::Caption, &Theme::Colors::textSecondary, ThemedLabel::Placement::Start))
    , m_price(new Input)
    , m_cost(new Input)
    , m_name(new Input)
    , m_photo(new QLabel)
    , m_pick(new Button(QString(), Button::Variant::Secondary))
    , m_clearPhoto(new Button(QString(), Button::Variant::Ghost))
    , m_costNote(new ThemedLabel(Theme::TextStyle::Caption, &Theme::Colors::textMuted, ThemedLabel::Placement::Start))
    , m_add(new Button(QString(), Button::Variant::Primary))
{
    setObjectName(QStringLiteral("posQuickProductDialog"));
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Theme::Spacing::sm);
    auto* title = new ThemedLabel(Theme::TextStyle::H3, &Theme::Colors::textPrimary, ThemedLabel::Placement::Start);
    title->setObjectName(QStringLiteral("quickTitle"));
    layout->addWidget(title);
    layout->addWidget(m_help);
    layout->addWidget(m_price);
    layout->addWidget(m_cost);
    layout->addWidget(m_name);
    m_photo->setFixedSize(photoSize, photoSize);
    m_photo->setAlignment(Qt::AlignCenter);
    auto* photoRow = new QHBoxLayout;
    photoRow->setSpacing(Theme::Spacing::sm);
    photoRow->addWidget(m_photo);
    photoRow->addWidget(m_pick);
    photoRow->addWidget(m_clearPhoto);
    photoRow->addStretch(1);
    layout->addLayout(photoRow);
    layout->addWidget(m_costNote);
    m_add->setSize(Button::Size::Large);
    layout->addWidget(m_add);
    setContent(content);

    // Amounts only: the keystroke that would make a bad amount is refused.
    for (Input* input : { m_price, m_cost })
        input->lineEdit()->setValidator(new DecimalDraftValidator(input->lineEdit()));
    // Return in the price or name field adds the product; the cost field has no such shortcut.
    connect(m_price->lineEdit(), &QLineEdit::returnPressed, this, &QuickProductDialog::add);
    connect(m_name->lineEdit(), &QLineEdit::returnPressed, this, &QuickProductDialog::add);
    connect(m_pick, &QAbstractButton::clicked, this, &QuickProductDialog::pickPhoto);
    connect(m_clearPhoto, &QAbstractButton::clicked, this, &QuickProductDialog::clearPhoto);
    connect(m_add, &QAbstractButton::clicked, this, &QuickProductDialog::add);
    // Close requests are ignored while a save is in progress.
    connect(this, &Modal::closeRequested, this, [this] {
        if (!m_busy)
            close();
    });
    retranslate();
    showPhoto();
    hide();
}

void QuickProductDialog::openEmpty()
{
    retranslate();
    open();
    // Fields are not cleared here; only a successful add empties them, so entries survive a close
    // and reopen.
    m_price->lineEdit()->setFocus();
}

void QuickProductDialog::close()
{
    hide();
}

void QuickProductDialog::pickPhoto()
{
    // The picker answers later; the guarded pointer makes the callback return if the dialog was
    // deleted meanwhile, and an empty path ends it without a message.
    QPointer<QuickProductDialog> self(this);
    FilePicker::openImage(window(), t(QStringLiteral("pos.manualPhotoPick")), [self](const QString& path) {
        if (!self || path.isEmpty())
            return;
        // Read and shrunk as the catalogue stores photos; a file that is not a usable image is dropped.
        try {
            const PreparedImage prepared
                = prepareProductImage(persistentWebImage(QUrl::fromLocalFile(path).toString()));
            if (prepared.ok()) {
                self->m_photoUri = prepared.uri;
                self->showPhoto();
                return;
            }
        } catch (...) {
        }
        // Reached when preparation throws or gives an image that is not ok; the current photo is
        // kept.
        notify({ t(QStringLiteral("message020")), t(QStringLiteral("pos.manualPhotoFailed")) }, {});
    });
}

void QuickProductDialog::clearPhoto()
{
    m_photoUri.clear();
    showPhoto();
}

void QuickProductDialog::add()
{
    if (m_busy)
        return;
    const QString typedName = m_name->text().trimmed();
    const QString costText = m_cost->text().trimmed();
    QString name = typedName;
    if (name.isEmpty()) {
        // Without a typed name, one is built from the manual-name label and the current time. The
        // unknown-cost label is added when no cost was typed, so with both fields empty it reads
        // label · time · unknown-cost label.
        name = t(QStringLiteral("pos.manualName")) + QStringLiteral(" · ") + formatDateTime(Clock::nowMs());
        if (costText.isEmpty())
            name += QStringLiteral(" · ") + t(QStringLiteral("pos.manualUnknownCost"));
    }
    // manualProductInput turns the texts into the product object; no value means the amounts were
    // rejected, and the error is shown on the price field.
    const std::optional<QJsonObject> input = manualProductInput(name, m_price->text(), costText);
    if (!input) {
        m_price->setError(t(QStringLiteral("pos.manualInvalid")));
        notify({ t(QStringLiteral("message020")), t(QStringLiteral("pos.manualInvalid")) }, {});
        return;
    }
    m_price->clearError();
    setBusy(true);
    // The photo and the reuse id are copied by value, so the service call does not read the
    // dialog's members.
    const QString photo = m_photoUri;
    const QString reuse = m_createdId;
    const QFuture<Created> created = m_services.call([input = *input, photo, reuse](ServiceSet& services) {
        Created created;
        created.id = reuse;
        // A non-empty reuse id skips creation, so a retry after a failed read only reads again and
        // the fields are not sent a second time. An empty photo is passed as an undefined value
        // rather than an empty string.
        if (created.id.isEmpty())
            created.id = services.products->createProduct(
                input, photo.isEmpty() ? QJsonValue(QJsonValue::Undefined) : QJsonValue(photo));
        return created;
    });
    // Kept as soon as it exists: a retry after a failed read reuses the product rather than making another.
    const QFuture<QString> id = continueOn(this, created, [this](const Created& made) {
        m_createdId = made.id;
        return made.id;
    });
    // The read returns a future of its own; unwrap flattens the nested future so whenFinished
    // receives the stored object.
    const QFuture<QJsonObject> product = continueOn(this, id, [this](const QString& productId) {
        return m_services.call([productId](ServiceSet& services) {
            const QJsonValue stored = services.products->getProductById(productId);
            // A missing or non-object product fails the chain with an AppError keyed
            // pos.manualLoadError.
            if (!stored.isObject())
                throw AppError(QStringLiteral("pos.manualLoadError"));
            return stored.toObject();
        });
    }).unwrap();
    whenFinished(
        this, product,
        [this](const QJsonObject& stored) {
            setBusy(false);
            // Clearing the kept id makes the next add create a new product.
            m_createdId.clear();
            clearFields();
            close();
            emit productCreated(stored);
        },
        [this](const std::exception_ptr& failure) {
            // m_createdId is left as it is, so a retry after a failed read reuses the created
            // product; errorMessage falls back to the invalid-entry text.
            setBusy(false);
            notify(
                { t(QStringLiteral("message020")), errorMessage(failure, t(QStringLiteral("pos.manualInvalid"))) }, {});
        });
}

void QuickProductDialog::changeEvent(QEvent* event)
{
    Modal::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void QuickProductDialog::retranslate()
{
    // The title label has no member of its own, so it is found by the object name set in the
    // constructor.
    if (auto* title = findChild<ThemedLabel*>(QStringLiteral("quickTitle")))
        title->setText(t(QStringLiteral("pos.manualAction")));
    m_help->setText(t(QStringLiteral("pos.manualHelp")));
    m_price->setLabel(t(QStringLiteral("pos.manualSelling")));
    m_cost->setLabel(t(QStringLiteral("pos.manualCost")));
    m_name->setLabel(t(QStringLiteral("pos.manualNameLabel")));
    m_pick->setTitle(t(QStringLiteral("pos.manualPhotoPick")));
    m_clearPhoto->setTitle(t(QStringLiteral("pos.manualPhotoClear")));
    m_costNote->setText(t(QStringLiteral("pos.manualCostNote")));
    m_add->setTitle(t(QStringLiteral("pos.manualAdd")));
}

void QuickProductDialog::setBusy(bool busy)
{
    m_busy = busy;
    // The add button shows its loading state while the flag is set.
    m_add->setLoading(busy);
}

void QuickProductDialog::showPhoto()
{
    // The clear button is shown only while there is a photo to clear.
    m_clearPhoto->setVisible(!m_photoUri.isEmpty());
    if (m_photoUri.isEmpty()) {
        m_photo->clear();
        m_photo->setVisible(false);
        return;
    }
    QImage image;
    const qsizetype comma = m_photoUri.indexOf(QLatin1Char(','));
    // The part after the comma is decoded as base64, and the preview is fitted within photoSize,
    // keeping its aspect ratio.
    image.loadFromData(QByteArray::fromBase64(m_photoUri.mid(comma + 1).toLatin1()));
    m_photo->setPixmap(
        QPixmap::fromImage(image.scaled(photoSize, photoSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    m_photo->setVisible(true);
}

void QuickProductDialog::clearFields()
{
    m_price->setText(QString());
    m_cost->setText(QString());
    m_name->setText(QString());
    // The photo is cleared with the fields, so the next product starts without one.
    m_photoUri.clear();
    showPhoto();
}
