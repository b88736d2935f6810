/*
 * Builds a synthetic shop for the benchmarks that can be reproduced from its seed. It covers
 * categories, products (some with JPEG photos), customers, sales and their lines, stock movements,
 * sync outbox operations, expenses and the cash ledger, and hands each collection to a
 * DatasetWriter. All random draws come from one Random seeded by the caller, while timestamps hang
 * off Clock::nowMs() at generation time. generate first fixes products, customers and sales in
 * memory. It then replays the sales in time order to derive stock, totals, debts and operations,
 * writing and releasing each large array as soon as it is complete. The Legacy layout puts full
 * photo data URIs into product operations, where the rows layout puts PhotoStore references.
 */
#include "DatasetGenerator.h"

#include "app/AppConstants.h"
#include "app/Clock.h"
#include "app/JsonText.h"
#include "app/Money.h"
#include "app/Translator.h"
#include "store/PhotoStore.h"
#include "store/WebKeys.h"
#include "sync/OperationsRepository.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QImageWriter>
#include <QJsonArray>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

namespace {

// One day in milliseconds.
constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;

// Wraps one mt19937_64 engine. Every value is drawn in call order, so adding, removing or moving a
// draw anywhere changes all later values for the same seed.
class Random
{
public:
    explicit Random(quint64 seed)
        : m_engine(seed)
    {
    }
    // bound must be positive. The value is the raw 64-bit draw reduced modulo bound.
    int below(int bound) { return static_cast<int>(m_engine() % static_cast<quint64>(bound)); }
    // Both ends are inclusive: between(2, 4) yields 2, 3 or 4.
    int between(int low, int high) { return low + below(high - low + 1); }
    double unit() { return std::uniform_real_distribution<double>(0.0, 1.0)(m_engine); }
    bool chance(double probability) { return unit() < probability; }
    qint64 time(qint64 from, qint64 to)
    {
        // The result is half-open, covering from up to but not including to.
        return from + static_cast<qint64>(m_engine() % static_cast<quint64>(to - from));
    }
    template <typename T> const T& pick(const QList<T>& list) { return list.at(below(static_cast<int>(list.size()))); }
    // Version-4 UUID in lower case, like generateUUID(), but reproducible for a seed.
    QString uuid()
    {
        // Two 64-bit draws fill the 16 bytes, low byte first.
        QByteArray bytes(16, Qt::Uninitialized);
        const quint64 high = m_engine();
        const quint64 low = m_engine();
        for (int i = 0; i < 8; ++i) {
            bytes[i] = static_cast<char>(high >> (8 * i));
            bytes[8 + i] = static_cast<char>(low >> (8 * i));
        }
        // The high nibble 4 marks version 4.
        bytes[6] = static_cast<char>((bytes[6] & 0x0f) | 0x40);
        // The top two bits 10 mark the RFC 4122 variant.
        bytes[8] = static_cast<char>((bytes[8] & 0x3f) | 0x80);
        return QUuid::fromRfc4122(bytes).toString(QUuid::WithoutBraces);
    }
    template <typename It> void shuffle(It begin, It end) { std::shuffle(begin, end, m_engine); }

private:
    std::mt19937_64 m_engine;
};

// Noise compresses badly, so a modest picture reaches the size of a typical phone photo after the
// product form has shrunk it.
QByteArray noiseJpeg(Random& random, int targetBytes)
{
    // Each pixel is a gradient XORed with small noise, plus a fully random blue channel, so the
    // image compresses poorly.
    auto encode = [&random](int side) {
        QImage image(side, side, QImage::Format_RGB32);
        for (int y = 0; y < side; ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < side; ++x)
                row[x]
                    = qRgb((x * 255) / side ^ random.below(96), (y * 255) / side ^ random.below(96), random.below(256));
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(85);
        if (!writer.write(image))
            qFatal("JPEG encoding failed: %s", qPrintable(writer.errorString()));
        return bytes;
    };
    int side = 200;
    QByteArray best = encode(side);
    // It stops within 2% of the target (targetBytes / 50) or after five resizes.
    for (int round = 0; round < 5 && std::abs(best.size() - targetBytes) > targetBytes / 50; ++round) {
        // JPEG size grows roughly with pixel count, so the side scales by the square root of the
        // size ratio. For example, a target of 100000 bytes against a 50000-byte first try moves
        // the side from 200 to about 282. The side never drops below 16.
        side = std::max(16, static_cast<int>(side * std::sqrt(double(targetBytes) / double(best.size()))));
        best = encode(side);
    }
    return best;
}

// The same picture with a comment segment after the start marker: still a valid JPEG, different bytes.
// Kept as Latin-1 bytes: a QString copy of every photo would double the generator's memory.
QByteArray photoUri(const QByteArray& jpeg, int index)
{
    const QByteArray comment = "product " + QByteArray::number(index);
    // The first two bytes are the JPEG start marker, and the comment segment goes straight after
    // them.
    QByteArray bytes = jpeg.left(2);
    bytes.append(char(0xff)).append(char(0xfe));
    const int length = int(comment.size()) + 2;
    // The length is big-endian and counts its own two bytes. For example, "product 7" is 9 bytes,
    // giving a length of 11, written as 0x00 0x0B.
    bytes.append(char(length >> 8)).append(char(length & 0xff));
    bytes.append(comment);
    bytes.append(jpeg.mid(2));
    return "data:image/jpeg;base64," + bytes.toBase64();
}

QString ean13(int index)
{
    // Reading left to right, (index * 7919) % 900000000 + 100000000 always has nine digits, so the
    // code is "613" plus nine digits.
    QString digits = QStringLiteral("613")
        + QStringLiteral("%1").arg(100000000 + index * 7919 % 900000000, 9, 10, QLatin1Char('0'));
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += digits.at(i).digitValue() * (i % 2 == 0 ? 1 : 3);
    // The weights alternate 1 and 3 from the left. For index 0, the digits 613100000000 sum to 6 +
    // 3 + 3 + 3 = 15, so the check digit is 5.
    return digits + QString::number((10 - sum % 10) % 10);
}

struct Product
{
    QString id;
    QString name;
    QString barcode;
    QString sku;
    QString categoryId;
    double cost = 0;
    double price = 0;
    double minStockAlert = 0;
    // This is an index into photos, with -1 meaning no photo.
    int photo = -1;
    qint64 createdAt = 0;
    qint64 updatedAt = 0;
    // initialStock and stock are set only after all lines are drawn. stock then falls as the sales
    // are replayed.
    double initialStock = 0;
    double stock = 0;
    double sold = 0;
};

struct Line
{
    // This is an index into products.
    int product = 0;
    int quantity = 1;
};

struct Sale
{
    QString id;
    qint64 createdAt = 0;
    // A sale's lines are the slice [firstLine, firstLine + lineCount) of the shared lines vector.
    int firstLine = 0;
    int lineCount = 0;
    // This is an index into customers, with -1 meaning no customer.
    int customer = -1;
    QString method;
    // total and cost accumulate unrounded during the replay and are rounded once the sale's lines
    // are done.
    double total = 0;
    double cost = 0;
};

struct Customer
{
    QString id;
    QString name;
    QString phone;
    QString note;
    qint64 createdAt = 0;
    double totalSpent = 0;
    double debt = 0;
    bool hasDebt = false;
};

// Product names and category names are drawn from these lists.
const QList<QString> kProductTypes = { QStringLiteral("Lait"), QStringLiteral("Yaourt"), QStringLiteral("Huile"),
    QStringLiteral("Sucre"), QStringLiteral("Café"), QStringLiteral("Thé vert"), QStringLiteral("Farine"),
    QStringLiteral("Semoule"), QStringLiteral("Pâtes"), QStringLiteral("Riz"), QStringLiteral("Biscuits"),
    QStringLiteral("Chocolat"), QStringLiteral("Savon"), QStringLiteral("Shampooing"), QStringLiteral("Détergent"),
    QStringLiteral("Eau minérale"), QStringLiteral("Jus"), QStringLiteral("Limonade"),
    QStringLiteral("Tomate concentrée"), QStringLiteral("Thon"), QStringLiteral("Fromage"), QStringLiteral("Beurre"),
    QStringLiteral("Margarine"), QStringLiteral("Lentilles"), QStringLiteral("Pois chiches"),
    QStringLiteral("Haricots"), QStringLiteral("Sel"), QStringLiteral("Vinaigre"), QStringLiteral("Mayonnaise"),
    QStringLiteral("Dentifrice"), QStringLiteral("Couches"), QStringLiteral("Lessive"), QStringLiteral("Javel"),
    QStringLiteral("Piles"), QStringLiteral("حليب"), QStringLiteral("زيت"), QStringLiteral("سكر"),
    QStringLiteral("قهوة"), QStringLiteral("سميد"), QStringLiteral("عجائن") };
const QList<QString> kBrands
    = { QStringLiteral("Candia"), QStringLiteral("Soummam"), QStringLiteral("Elio"), QStringLiteral("Cevital"),
          QStringLiteral("Ifri"), QStringLiteral("Hamoud"), QStringLiteral("Danone"), QStringLiteral("Trèfle"),
          QStringLiteral("Amor Benamor"), QStringLiteral("Safina"), QStringLiteral("Bimo"), QStringLiteral("Milka"),
          QStringLiteral("Rouiba"), QStringLiteral("Ngaous"), QStringLiteral("Lalla Khedidja"), QStringLiteral("Saïda"),
          QStringLiteral("Isis"), QStringLiteral("Venus"), QStringLiteral("Sim"), QStringLiteral("Mama") };
const QList<QString> kVariants = { QString(), QStringLiteral("Nature"), QStringLiteral("Fraise"),
    QStringLiteral("Vanille"), QStringLiteral("Classique"), QStringLiteral("Light"), QStringLiteral("Famille"),
    QStringLiteral("Premium"), QStringLiteral("Mini"), QStringLiteral("Extra") };
const QList<QString> kPackSizes = { QStringLiteral("125g"), QStringLiteral("250g"), QStringLiteral("500g"),
    QStringLiteral("1kg"), QStringLiteral("25cl"), QStringLiteral("1L"), QStringLiteral("2L"), QStringLiteral("5L") };
const QList<QString> kFirstNames
    = { QStringLiteral("Mohamed"), QStringLiteral("Ahmed"), QStringLiteral("Karim"), QStringLiteral("Yacine"),
          QStringLiteral("Sofiane"), QStringLiteral("Amine"), QStringLiteral("Fatima"), QStringLiteral("Amina"),
          QStringLiteral("Nadia"), QStringLiteral("Samira"), QStringLiteral("Rachid"), QStringLiteral("Nassim"),
          QStringLiteral("Bilal"), QStringLiteral("Khadidja"), QStringLiteral("Meriem"), QStringLiteral("محمد"),
          QStringLiteral("فاطمة"), QStringLiteral("عبد القادر"), QStringLiteral("خديجة"), QStringLiteral("يوسف") };
const QList<QString> kLastNames = { QStringLiteral("Benali"), QStringLiteral("Bouzid"), QStringLiteral("Cherif"),
    QStringLiteral("Haddad"), QStringLiteral("Mansouri"), QStringLiteral("Belkacem"), QStringLiteral("Saadi"),
    QStringLiteral("Khelifi"), QStringLiteral("Meziane"), QStringLiteral("Brahimi"), QStringLiteral("Rahmani"),
    QStringLiteral("Ait Ahmed"), QStringLiteral("Djebbar"), QStringLiteral("Ferhat"), QStringLiteral("بن علي"),
    QStringLiteral("حداد"), QStringLiteral("منصوري") };
struct ExpenseKind
{
    QString category;
    QString title;
    // low and high bound the amount drawn with between, both inclusive.
    int low;
    int high;
};
const QList<ExpenseKind> kExpenseKinds = { { QStringLiteral("RENT"), QStringLiteral("Loyer du local"), 15000, 60000 },
    { QStringLiteral("ELECTRICITY"), QStringLiteral("Facture Sonelgaz"), 2000, 18000 },
    { QStringLiteral("SALARY"), QStringLiteral("Salaire vendeur"), 18000, 45000 },
    { QStringLiteral("TRANSPORT"), QStringLiteral("Transport marchandise"), 500, 6000 },
    { QStringLiteral("INTERNET"), QStringLiteral("Recharge internet"), 1000, 4000 },
    { QStringLiteral("EQUIPMENT"), QStringLiteral("Balance électronique"), 3000, 25000 },
    { QStringLiteral("OTHER"), QStringLiteral("Sacs et emballages"), 300, 3000 } };

double roundPrice(double value)
{
    // Rounds to the nearest multiple of 5, never below 5: 37 gives 35, 38 gives 40, and 1 gives 5.
    return std::max(5.0, std::round(value / 5.0) * 5.0);
}

// image is the product's image_path, or undefined for a product without a photo.
QJsonObject productRecord(const Product& product, const QJsonValue& image, double stock, qint64 updatedAt)
{
    QJsonObject record;
    if (!product.barcode.isEmpty())
        record.insert(QStringLiteral("barcode"), product.barcode);
    if (!product.sku.isEmpty())
        record.insert(QStringLiteral("sku"), product.sku);
    record.insert(QStringLiteral("category_id"), product.categoryId);
    if (!image.isUndefined())
        record.insert(QStringLiteral("image_path"), image);
    record.insert(QStringLiteral("id"), product.id);
    record.insert(QStringLiteral("name"), product.name);
    record.insert(QStringLiteral("cost_price"), product.cost);
    record.insert(QStringLiteral("selling_price"), product.price);
    record.insert(QStringLiteral("pricing_rules"), QJsonValue::Null);
    record.insert(QStringLiteral("discount_price"), QJsonValue::Null);
    record.insert(QStringLiteral("price_revision"), 1);
    record.insert(QStringLiteral("stock_quantity"), stock);
    record.insert(QStringLiteral("stock_tracked"), 1);
    record.insert(QStringLiteral("min_stock_alert"), product.minStockAlert);
    record.insert(QStringLiteral("unit"), QStringLiteral("piece"));
    record.insert(QStringLiteral("sale_unit"), QJsonValue::Null);
    record.insert(QStringLiteral("sale_unit_factor"), QJsonValue::Null);
    record.insert(QStringLiteral("expiry_date"), QJsonValue::Null);
    record.insert(QStringLiteral("reminder_days"), QJsonValue::Null);
    record.insert(QStringLiteral("is_active"), true);
    record.insert(QStringLiteral("created_at"), product.createdAt);
    record.insert(QStringLiteral("updated_at"), updatedAt);
    return record;
}

QJsonObject operationRecord(Random& random, const QString& deviceId, const QString& entityType, const QString& entityId,
    const QJsonObject& payload, qint64 sequence, qint64 createdAt)
{
    // The payload is serialised once, and the hash is taken over that same text, so the stored
    // payload and payload_hash agree.
    const QString payloadText = jsonText(payload);
    QJsonObject record;
    record.insert(QStringLiteral("operation_id"), random.uuid());
    record.insert(QStringLiteral("workspace_id"), QJsonValue::Null);
    record.insert(QStringLiteral("device_id"), deviceId);
    record.insert(QStringLiteral("actor_id"), QJsonValue::Null);
    record.insert(QStringLiteral("entity_type"), entityType);
    record.insert(QStringLiteral("entity_id"), entityId);
    record.insert(QStringLiteral("operation_type"), QStringLiteral("create"));
    record.insert(QStringLiteral("base_revision"), QJsonValue::Null);
    record.insert(QStringLiteral("device_sequence"), sequence);
    record.insert(QStringLiteral("payload_hash"), OperationsRepository::hashPayload(payloadText));
    record.insert(QStringLiteral("payload"), payloadText);
    record.insert(QStringLiteral("status"), QStringLiteral("pending"));
    record.insert(QStringLiteral("created_at"), createdAt);
    return record;
}

QJsonObject cashMovement(const QString& kind, const QString& sourceId, qint64 minor, qint64 createdAt)
{
    // For example, a 1234.50 cash sale gives "sale:<sale id>:0:123450".
    return { { QStringLiteral("id"), QStringLiteral("%1:%2:0:%3").arg(kind, sourceId).arg(minor) },
        { QStringLiteral("kind"), kind }, { QStringLiteral("source_id"), sourceId },
        { QStringLiteral("amount_minor"), minor }, { QStringLiteral("reason"), QStringLiteral("insert") },
        { QStringLiteral("created_at"), createdAt } };
}

} // namespace

DatasetGenerator::DatasetGenerator(DatasetSize size, DatasetLayout layout, quint64 seed)
    : m_size(std::move(size))
    , m_layout(layout)
    , m_seed(seed)
{
}

QJsonObject DatasetGenerator::parameters() const
{
    QJsonObject out = m_size.toJson();
    // The seed is stored as a string because a JSON number is a double and cannot hold every
    // 64-bit seed exactly.
    out.insert(QStringLiteral("seed"), QString::number(m_seed));
    out.insert(QStringLiteral("generatorVersion"), version);
    out.insert(QStringLiteral("layout"),
        m_layout == DatasetLayout::Legacy ? QStringLiteral("legacy") : QStringLiteral("rows"));
    return out;
}

QJsonObject DatasetGenerator::generate(const QString& dataDirectory)
{
    QElapsedTimer timer;
    timer.start();
    Random random(m_seed);
    const DatasetSize& size = m_size;
    const bool legacy = m_layout == DatasetLayout::Legacy;
    const qint64 end = Clock::nowMs();
    // The dataset spans the 1095 days before now.
    const qint64 start = end - 3 * 365 * kDayMs;
    const QString deviceId = random.uuid();

    // Pictures: a few distinct noise images, each product photo one of them with its own comment.
    QList<QByteArray> baseJpegs;
    // At most four distinct base images are encoded, and none when no product has a photo.
    for (int i = 0; i < std::min(4, size.photoProducts); ++i)
        baseJpegs.append(noiseJpeg(random, size.photoBytes));
    QList<QByteArray> photos;
    photos.reserve(size.photoProducts);
    // Photo i reuses base image i % 4 with its own comment, so photos share a look but no two have
    // the same bytes.
    for (int i = 0; i < size.photoProducts; ++i)
        photos.append(photoUri(baseJpegs.at(i % baseJpegs.size()), i));
    // Sync operations carry a photo by reference, as the repositories write them now; older
    // versions put the whole data URI in the payload.
    QList<QString> photoReferences;
    // References are computed only for the rows layout, the only layout that uses them.
    if (!legacy) {
        for (const QByteArray& uri : std::as_const(photos))
            photoReferences.append(PhotoStore::referenceFor(QString::fromLatin1(uri)));
    }
    // An Undefined value makes productRecord leave image_path out. Final product records always
    // get the data URI, and only rows-layout operations get the reference.
    const auto imageOf = [&](const Product& product, bool inOperation) -> QJsonValue {
        if (product.photo < 0)
            return QJsonValue::Undefined;
        if (inOperation && !legacy)
            return photoReferences.at(product.photo);
        return QJsonValue(QLatin1String(photos.at(product.photo)));
    };

    // Categories, products and customers all exist before the first sale.
    QJsonArray categories;
    QList<QString> categoryIds;
    for (int i = 0; i < size.categories; ++i) {
        const QString id = random.uuid();
        categoryIds.append(id);
        // The first 40 categories take a product type's name as it is. Later ones add their index,
        // so category 45 is named "Thé vert 45". Categories are created one minute apart from
        // start.
        categories.append(QJsonObject { { QStringLiteral("id"), id },
            { QStringLiteral("name"),
                kProductTypes.at(i % kProductTypes.size())
                    + (i < kProductTypes.size() ? QString() : QStringLiteral(" %1").arg(i)) },
            { QStringLiteral("created_at"), start + i * 60000 } });
    }

    std::vector<Product> products(size.products);
    // This random permutation is used twice. Its first photoProducts entries get the photos, and
    // sales favour its early entries, so the photo products are also the best sellers.
    std::vector<int> order(size.products);
    std::iota(order.begin(), order.end(), 0);
    random.shuffle(order.begin(), order.end());
    for (int i = 0; i < size.products; ++i) {
        Product& product = products[i];
        product.id = random.uuid();
        const QString variant = random.pick(kVariants);
        product.name = random.pick(kProductTypes) + u' ' + random.pick(kBrands)
            + (variant.isEmpty() ? QString() : u' ' + variant) + u' ' + random.pick(kPackSizes);
        if (!random.chance(0.1))
            product.barcode = ean13(i);
        if (random.chance(0.1))
            product.sku = QStringLiteral("SKU-%1").arg(i, 6, 10, QLatin1Char('0'));
        product.categoryId = random.pick(categoryIds);
        // The product of two uniform draws skews costs low, between 20 and 2520 before rounding.
        // Prices add a 10% to 40% margin.
        product.cost = roundPrice(20 + random.unit() * random.unit() * 2500);
        product.price = roundPrice(product.cost * (1.1 + random.unit() * 0.3));
        product.minStockAlert = random.chance(0.7) ? 0 : 10;
        // Products are created within the first 30 days and customers within the first 60, before
        // any sale.
        product.createdAt = start + random.time(0, 30 * kDayMs);
    }
    for (int i = 0; i < size.photoProducts; ++i)
        products[order[i]].photo = i;

    std::vector<Customer> customers(size.customers);
    for (Customer& customer : customers) {
        customer.id = random.uuid();
        customer.name = random.pick(kFirstNames) + u' ' + random.pick(kLastNames);
        if (random.chance(0.7))
            customer.phone = QStringLiteral("0%1%2").arg(random.between(5, 7)).arg(random.between(10000000, 99999999));
        if (random.chance(0.1))
            customer.note = QStringLiteral("Voisin, paie en fin de mois");
        customer.createdAt = start + random.time(0, 60 * kDayMs);
    }

    // Sales, oldest first, with lines drawn so that a few products sell far more than the rest.
    std::vector<qint64> saleTimes(size.sales);
    for (qint64& at : saleTimes)
        at = random.time(start + 60 * kDayMs, end - 60000);
    std::sort(saleTimes.begin(), saleTimes.end());
    // The lines are split evenly and the remainder goes to the first sales. For example, 10 lines
    // over 4 sales gives 3, 3, 2, 2.
    std::vector<int> lineCounts(size.sales, size.saleLines / size.sales);
    for (int i = 0; i < size.saleLines % size.sales; ++i)
        lineCounts[i] += 1;
    // Each pair moves a random part of the first sale's lines to the second. The total stays the
    // same but the counts spread out.
    for (int i = 0; i + 1 < size.sales; i += 2) {
        const int moved = random.below(lineCounts[i]);
        lineCounts[i] -= moved;
        lineCounts[i + 1] += moved;
    }
    random.shuffle(lineCounts.begin(), lineCounts.end());

    std::vector<Sale> sales(size.sales);
    std::vector<Line> lines;
    lines.reserve(size.saleLines);
    for (int i = 0; i < size.sales; ++i) {
        Sale& sale = sales[i];
        sale.id = random.uuid();
        sale.createdAt = saleTimes[i];
        sale.firstLine = static_cast<int>(lines.size());
        const double roll = random.unit();
        // 86% of sales are cash, 10% card and 4% debt.
        sale.method = roll < 0.86 ? PaymentMethods::Cash : roll < 0.96 ? PaymentMethods::Card : PaymentMethods::Debt;
        // Debt sales always name a customer, and other sales do so 15% of the time.
        if (sale.method == PaymentMethods::Debt || random.chance(0.15))
            sale.customer = random.below(size.customers);
        // A sale lists each product at most once, so it cannot have more lines than there are
        // products.
        const int count = std::min(lineCounts[i], size.products);
        while (sale.lineCount < count) {
            // Squaring a uniform draw favours low positions. Half of all draws land in the first
            // quarter of order, because u² < 0.25 exactly when u < 0.5.
            const int product = order[static_cast<int>(std::pow(random.unit(), 2.0) * size.products)];
            bool repeated = false;
            // A product already in this sale is drawn again instead of being added twice.
            for (int j = sale.firstLine; j < static_cast<int>(lines.size()); ++j)
                repeated = repeated || lines[j].product == product;
            if (repeated)
                continue;
            lines.push_back({ product, random.chance(0.8) ? 1 : random.between(2, 4) });
            products[product].sold += lines.back().quantity;
            ++sale.lineCount;
        }
    }
    for (Product& product : products) {
        // Adding 20 to 300 units above what will be sold keeps every product's stock at 20 or more
        // after the replay.
        product.initialStock = product.sold + random.between(20, 300);
        product.stock = product.initialStock;
        product.updatedAt = product.createdAt;
    }

    DatasetWriter writer(dataDirectory, m_layout);
    writer.setDeviceId(deviceId);
    const auto write = [&writer](const QString& key, const QJsonArray& records) { writer.write(key, records); };

    // Stock movements, lines and sync operations follow the sales in time.
    const QString saleNote = t(QStringLiteral("message135"));
    QJsonArray saleItems;
    QJsonArray movementsOldestFirst;
    QJsonArray outbox;
    qint64 sequence = 0;
    {
        // Product operations are ordered by creation time and take sequences 1 to the number of
        // products. They come before every sale, which begins after day 60.
        std::vector<int> byCreation(size.products);
        std::iota(byCreation.begin(), byCreation.end(), 0);
        std::sort(byCreation.begin(), byCreation.end(),
            [&products](int a, int b) { return products[a].createdAt < products[b].createdAt; });
        for (const int i : byCreation) {
            const Product& product = products[i];
            outbox.append(operationRecord(random, deviceId, QStringLiteral("product"), product.id,
                productRecord(product, imageOf(product, true), product.initialStock, product.createdAt), ++sequence,
                product.createdAt));
        }
    }
    // Sales are replayed oldest first, so each line's previous_stock and new_stock follow from the
    // sales before it.
    for (Sale& sale : sales) {
        QJsonArray payloadItems;
        for (int j = sale.firstLine; j < sale.firstLine + sale.lineCount; ++j) {
            Product& product = products[lines[j].product];
            const double quantity = lines[j].quantity;
            const double previous = product.stock;
            product.stock = previous - quantity;
            product.updatedAt = sale.createdAt;
            // Each line's net is rounded on its own, while the sale total sums unrounded amounts
            // and is rounded once afterwards.
            const double lineNet = roundMoney(quantity * product.price);
            const double profit = roundMoney(lineNet - product.cost * quantity);
            sale.total += quantity * product.price;
            sale.cost += quantity * product.cost;

            QJsonObject item;
            item.insert(QStringLiteral("id"), random.uuid());
            item.insert(QStringLiteral("sale_id"), sale.id);
            item.insert(QStringLiteral("product_id"), product.id);
            item.insert(QStringLiteral("quantity"), quantity);
            item.insert(QStringLiteral("selling_price"), product.price);
            item.insert(QStringLiteral("unit_price"), product.price);
            item.insert(QStringLiteral("original_unit_price"), product.price);
            item.insert(QStringLiteral("product_price_revision"), 1);
            item.insert(QStringLiteral("cost_price_at_sale"), product.cost);
            item.insert(QStringLiteral("offer_discount"), 0.0);
            item.insert(QStringLiteral("line_net_amount"), lineNet);
            item.insert(QStringLiteral("stock_tracked_at_sale"), 1);
            item.insert(QStringLiteral("total_item_profit"), profit);
            saleItems.append(item);

            movementsOldestFirst.append(
                QJsonObject { { QStringLiteral("id"), random.uuid() }, { QStringLiteral("product_id"), product.id },
                    { QStringLiteral("change_type"), InventoryChangeTypes::Sale },
                    { QStringLiteral("quantity_change"), -quantity }, { QStringLiteral("previous_stock"), previous },
                    { QStringLiteral("new_stock"), product.stock }, { QStringLiteral("reference_id"), sale.id },
                    { QStringLiteral("note"), saleNote }, { QStringLiteral("created_at"), sale.createdAt } });

            QJsonObject payloadItem;
            // The operation payload copies these item fields and adds cost_price. It leaves out
            // the item's own id and sale_id.
            for (const char* field : { "product_id", "quantity", "stock_tracked_at_sale", "selling_price", "unit_price",
                     "original_unit_price", "product_price_revision", "offer_discount", "line_net_amount",
                     "total_item_profit" })
                payloadItem.insert(QLatin1String(field), item.value(QLatin1String(field)));
            payloadItem.insert(QStringLiteral("cost_price"), product.cost);
            payloadItems.append(payloadItem);
        }
        sale.total = roundMoney(sale.total);
        sale.cost = roundMoney(sale.cost);
        if (sale.customer >= 0) {
            Customer& customer = customers[sale.customer];
            customer.totalSpent = roundMoney(customer.totalSpent + sale.total);
            if (sale.method == PaymentMethods::Debt) {
                customer.debt = roundMoney(customer.debt + sale.total);
                customer.hasDebt = true;
            }
        }
        // The operation payload carries customer_id as null when there is no customer, whereas the
        // stored sale record leaves the key out.
        QJsonObject payloadSale { { QStringLiteral("id"), sale.id },
            { QStringLiteral("customer_id"),
                sale.customer >= 0 ? QJsonValue(customers[sale.customer].id) : QJsonValue(QJsonValue::Null) },
            { QStringLiteral("total_amount"), sale.total }, { QStringLiteral("discount_amount"), 0.0 },
            { QStringLiteral("net_amount"), sale.total }, { QStringLiteral("total_cost"), sale.cost },
            { QStringLiteral("gross_profit"), roundMoney(sale.total - sale.cost) },
            { QStringLiteral("tax_amount"), 0.0 }, { QStringLiteral("tax_percent"), 0.0 },
            { QStringLiteral("payment_method"), sale.method }, { QStringLiteral("notes"), QJsonValue::Null },
            { QStringLiteral("created_at"), sale.createdAt } };
        outbox.append(operationRecord(random, deviceId, QStringLiteral("sale"), sale.id,
            QJsonObject { { QStringLiteral("sale"), payloadSale }, { QStringLiteral("items"), payloadItems } },
            ++sequence, sale.createdAt));
    }
    write(WebKeys::saleItems, saleItems);
    // Each large array is written and then emptied, so that only one of them stays in memory at a
    // time.
    saleItems = {};
    write(WebKeys::outboxOperations, outbox);
    outbox = {};
    {
        QJsonArray newestFirst;
        // The array is iterated from the end, so the stored movements run newest first.
        for (auto it = movementsOldestFirst.constEnd(); it != movementsOldestFirst.constBegin();)
            newestFirst.append(*--it);
        movementsOldestFirst = {};
        write(WebKeys::inventoryLogs, newestFirst);
    }

    QJsonArray salesNewestFirst;
    QList<QPair<qint64, QJsonObject>> cash;
    // The opening movement at start opens the ledger.
    cash.append({ start,
        QJsonObject { { QStringLiteral("id"), QStringLiteral("opening") },
            { QStringLiteral("kind"), QStringLiteral("opening") }, { QStringLiteral("amount_minor"), 2000000 },
            { QStringLiteral("reason"), QString() }, { QStringLiteral("created_at"), start } } });
    // Sales are stored newest first. Only cash sales move the drawer, by their total in minor
    // units.
    for (auto it = sales.crbegin(); it != sales.crend(); ++it) {
        QJsonObject record;
        record.insert(QStringLiteral("id"), it->id);
        if (it->customer >= 0)
            record.insert(QStringLiteral("customer_id"), customers[it->customer].id);
        record.insert(QStringLiteral("total_amount"), it->total);
        record.insert(QStringLiteral("discount_amount"), 0.0);
        record.insert(QStringLiteral("net_amount"), it->total);
        record.insert(QStringLiteral("total_cost"), it->cost);
        record.insert(QStringLiteral("gross_profit"), roundMoney(it->total - it->cost));
        record.insert(QStringLiteral("tax_amount"), 0.0);
        record.insert(QStringLiteral("tax_percent"), 0.0);
        record.insert(QStringLiteral("payment_method"), it->method);
        record.insert(QStringLiteral("created_at"), it->createdAt);
        salesNewestFirst.append(record);
        if (it->method == PaymentMethods::Cash)
            cash.append(
                { it->createdAt, cashMovement(QStringLiteral("sale"), it->id, toMinor(it->total), it->createdAt) });
    }
    write(WebKeys::sales, salesNewestFirst);
    salesNewestFirst = {};

    std::vector<QJsonObject> expenses;
    for (int i = 0; i < size.expenses; ++i) {
        const ExpenseKind& kind = random.pick(kExpenseKinds);
        QJsonObject record { { QStringLiteral("id"), random.uuid() }, { QStringLiteral("title"), kind.title },
            { QStringLiteral("category"), kind.category },
            { QStringLiteral("amount"), double(random.between(kind.low, kind.high)) },
            { QStringLiteral("payment_method"), random.chance(0.85) ? PaymentMethods::Cash : PaymentMethods::Card },
            { QStringLiteral("created_at"), random.time(start, end - 60000) } };
        if (random.chance(0.2))
            record.insert(QStringLiteral("note"), QStringLiteral("Payé au comptant"));
        expenses.push_back(record);
    }
    std::sort(expenses.begin(), expenses.end(), [](const QJsonObject& a, const QJsonObject& b) {
        return a.value(QStringLiteral("created_at")).toInteger() > b.value(QStringLiteral("created_at")).toInteger();
    });
    QJsonArray expenseRecords;
    for (const QJsonObject& expense : expenses) {
        expenseRecords.append(expense);
        if (expense.value(QStringLiteral("payment_method")).toString() == PaymentMethods::Cash) {
            const qint64 at = expense.value(QStringLiteral("created_at")).toInteger();
            // A cash expense enters the ledger as a negative amount.
            cash.append({ at,
                cashMovement(QStringLiteral("expense"), expense.value(QStringLiteral("id")).toString(),
                    -toMinor(expense.value(QStringLiteral("amount")).toDouble()), at) });
        }
    }
    write(WebKeys::expenses, expenseRecords);

    // The drawer as the ledger would have grown it: movements in the order they happened.
    std::stable_sort(cash.begin(), cash.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QJsonArray ledger;
    for (const auto& [at, movement] : std::as_const(cash))
        ledger.append(movement);
    write(WebKeys::cashLedger, ledger);

    QJsonArray customerRecords;
    // Customers are stored newest first.
    std::sort(customers.begin(), customers.end(),
        [](const Customer& a, const Customer& b) { return a.createdAt > b.createdAt; });
    for (const Customer& customer : customers) {
        QJsonObject record { { QStringLiteral("id"), customer.id }, { QStringLiteral("name"), customer.name },
            { QStringLiteral("total_spent"), customer.totalSpent },
            { QStringLiteral("created_at"), customer.createdAt } };
        if (!customer.phone.isEmpty())
            record.insert(QStringLiteral("phone"), customer.phone);
        if (!customer.note.isEmpty())
            record.insert(QStringLiteral("note"), customer.note);
        if (customer.hasDebt)
            record.insert(QStringLiteral("debt_balance"), customer.debt);
        customerRecords.append(record);
    }
    write(WebKeys::customers, customerRecords);
    write(WebKeys::categories, categories);

    std::vector<int> newestFirst(size.products);
    std::iota(newestFirst.begin(), newestFirst.end(), 0);
    // The sort is stable, so products created in the same millisecond keep their index order.
    std::stable_sort(newestFirst.begin(), newestFirst.end(),
        [&products](int a, int b) { return products[a].createdAt > products[b].createdAt; });
    QJsonArray productRecords;
    for (const int i : newestFirst)
        productRecords.append(
            productRecord(products[i], imageOf(products[i], false), products[i].stock, products[i].updatedAt));
    write(WebKeys::products, productRecords);

    return { { QStringLiteral("parameters"), parameters() },
        { QStringLiteral("cashMovements"), static_cast<int>(ledger.size()) },
        { QStringLiteral("photoJpegBytes"), baseJpegs.isEmpty() ? 0 : static_cast<int>(baseJpegs.first().size()) },
        { QStringLiteral("generatedAt"), end },
        { QStringLiteral("generationMs"), static_cast<double>(timer.elapsed()) } };
}
