/*
 * Shows a product's photo as a square preview and tracks what the user did to it since `load`.
 * `load` sets the shown uri and clears both flags. `pick` runs the file picker, prepares the
 * chosen file and keeps its uri as a picked photo. `remove` clears the uri and marks it removed.
 * `imageChange` turns those flags into the value sent with the product. `showPhoto` draws either a
 * stored photo through the shared photo cache, redrawn when the cache reports it ready, or an
 * inline data URI decoded on the spot.
 */
#include "features/products/ui/ProductPhotoPicker.h"

#include "app/Translator.h"
#include "features/products/services/ProductImage.h"
#include "shell/FilePicker.h"
#include "shell/kit/Button.h"
#include "shell/kit/ProductPhotoCache.h"
#include "shell/kit/ThemedLabel.h"
#include "shell/navigation/DialogHost.h"
#include "shell/theme/Theme.h"
#include "store/PhotoStore.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Logical side of the preview. `showPhoto` scales it to device pixels: at a ratio of 1.5, ceil(96
// × 1.5) = 144 pixels are requested.
constexpr int photoSize = 96;

} // namespace

ProductPhotoPicker::ProductPhotoPicker(QWidget* parent)
    : QWidget(parent)
    , m_preview(new QLabel)
    , m_title(new ThemedLabel(Theme::TextStyle::Body, &Theme::Colors::textSecondary, ThemedLabel::Placement::Start))
    , m_pick(new Button(QString(), Button::Variant::Secondary))
    , m_remove(new Button(QString(), Button::Variant::Ghost))
{
    m_preview->setFixedSize(photoSize, photoSize);
    m_preview->setAlignment(Qt::AlignCenter);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Theme::Spacing::sm);
    row->addWidget(m_preview);
    auto* side = new QVBoxLayout;
    side->addWidget(m_title);
    side->addWidget(m_pick, 0, Qt::AlignLeading);
    side->addWidget(m_remove, 0, Qt::AlignLeading);
    row->addLayout(side, 1);

    connect(m_pick, &QAbstractButton::clicked, this, &ProductPhotoPicker::pick);
    connect(m_remove, &QAbstractButton::clicked, this, &ProductPhotoPicker::remove);
    // Only the key currently shown causes a redraw, so a photo that finishes loading after the uri
    // has changed is ignored.
    connect(&ProductPhotoCache::instance(), &ProductPhotoCache::photoReady, this, [this](const QString& key) {
        if (key == m_uri)
            showPhoto();
    });
    retranslate();
    // With an empty uri, this first draw shows the "+" placeholder and hides the remove button.
    showPhoto();
}

void ProductPhotoPicker::load(const QString& uri)
{
    m_uri = uri;
    m_picked = false;
    m_removed = false;
    showPhoto();
}

void ProductPhotoPicker::pick()
{
    // The picker answers later. The QPointer becomes null if the widget is destroyed meanwhile, so
    // the callback returns instead of touching it.
    QPointer<ProductPhotoPicker> self(this);
    FilePicker::openImage(window(), t(QStringLiteral("message318")), [self](const QString& path) {
        // An empty path means the dialog was cancelled, and nothing changes.
        if (!self || path.isEmpty())
            return;
        PreparedImage prepared;
        // Any exception from reading or preparing the file is treated as an unreadable image, so
        // the user gets a message rather than the exception leaving the callback.
        try {
            prepared = prepareProductImage(persistentWebImage(QUrl::fromLocalFile(path).toString()));
        } catch (const std::exception&) {
            prepared.failure = PreparedImage::Failure::Unreadable;
        }
        // On failure the previous uri and flags stay as they were. Only TooLarge has its own text;
        // every other failure shares one message.
        if (!prepared.ok()) {
            notify({ t(QStringLiteral("message020")),
                       t(prepared.failure == PreparedImage::Failure::TooLarge ? QStringLiteral("product.imageTooLarge")
                                                                              : QStringLiteral("message307")) },
                {});
            return;
        }
        // Setting picked and clearing removed means a photo picked after a removal is sent as the
        // new image.
        self->m_uri = prepared.uri;
        self->m_picked = true;
        self->m_removed = false;
        self->showPhoto();
    });
}

void ProductPhotoPicker::remove()
{
    // `imageChange` then gives null for an edited product and undefined for a new one, which has
    // nothing to remove.
    m_uri.clear();
    m_picked = false;
    m_removed = true;
    showPhoto();
}

QJsonValue ProductPhotoPicker::imageChange(bool editing) const
{
    // `pick` clears m_removed and `remove` clears m_picked, so at most one flag is set. For
    // example, load then remove gives Null when editing; load then pick gives the new uri; load
    // alone gives Undefined.
    if (editing && m_removed)
        return QJsonValue::Null;
    if (m_picked)
        return m_uri;
    return QJsonValue::Undefined;
}

void ProductPhotoPicker::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void ProductPhotoPicker::retranslate()
{
    m_title->setText(t(QStringLiteral("message321")));
    m_pick->setTitle(t(QStringLiteral("message318")));
    m_remove->setTitle(t(QStringLiteral("product.removeImage")));
}

void ProductPhotoPicker::showPhoto()
{
    // The pixmap is built at device pixels, then tagged with this ratio so it shows at 96 logical
    // pixels without blurring.
    const qreal ratio = m_preview->devicePixelRatioF();
    const int side = int(std::ceil(photoSize * ratio));
    QPixmap pixmap;
    // The cache may return a null pixmap until the stored photo is loaded; the photoReady
    // connection in the constructor runs this again.
    if (PhotoStore::isReference(m_uri)) {
        // A stored photo comes through the service set; this runs again when it is ready.
        pixmap = ProductPhotoCache::instance().storedSquare(m_uri, side, m_preview);
    } else {
        // A photo just picked, or one still inline in an older record.
        const qsizetype comma = m_uri.indexOf(QLatin1Char(','));
        // Only a "data:" uri with a comma after its first character is decoded, using the base64
        // text after the comma. Anything else leaves the image null.
        QImage image;
        if (m_uri.startsWith(QLatin1String("data:")) && comma > 0)
            image.loadFromData(QByteArray::fromBase64(QStringView(m_uri).mid(comma + 1).toLatin1()));
        pixmap = QPixmap::fromImage(ProductPhotoCache::cropSquare(image, side));
    }
    if (pixmap.isNull()) {
        // The pixmap is cleared first so that the label shows the "+" text.
        m_preview->setPixmap(QPixmap());
        m_preview->setText(QStringLiteral("+"));
    } else {
        pixmap.setDevicePixelRatio(ratio);
        m_preview->setPixmap(pixmap);
    }
    // The button shows for any uri, including a stored photo that is still loading.
    m_remove->setVisible(!m_uri.isEmpty());
}
