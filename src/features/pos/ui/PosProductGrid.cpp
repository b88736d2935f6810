/*
 * Lays product tiles in a QGridLayout inside a scroll area and builds them lazily. setProducts
 * keeps the full array but fills only the first batchSize tiles, reusing existing tiles and
 * deleting extras. renderMore appends the next batch. maybeRenderMore runs on each scroll value or
 * range change and after each resize, and calls renderMore when the view is near its end or cannot
 * scroll yet. updateColumns derives the column count and tile width from the viewport width;
 * arrange rebuilds the grid rows and sizeTiles fixes each tile's width. Cart quantities are kept
 * by product id, so tiles made later get them too.
 */
#include "features/pos/ui/PosProductGrid.h"

#include "features/pos/ui/PosProductTile.h"
#include "shell/theme/Theme.h"

#include <QGridLayout>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>

PosProductGrid::PosProductGrid(QWidget* parent)
    : QScrollArea(parent)
    , m_content(new QWidget)
    , m_layout(new QGridLayout(m_content))
{
    setObjectName(QStringLiteral("posProductGrid"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Both the viewport and the content leave their background unpainted, so the parent's
    // background shows through.
    viewport()->setAutoFillBackground(false);
    m_content->setAutoFillBackground(false);
    m_layout->setContentsMargins(Theme::Spacing::xs, Theme::Spacing::xs, Theme::Spacing::xs, Theme::Spacing::md);
    m_layout->setHorizontalSpacing(gap);
    m_layout->setVerticalSpacing(gap);
    m_layout->setAlignment(Qt::AlignTop | Qt::AlignLeading);
    setWidget(m_content);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &PosProductGrid::maybeRenderMore);
    // Listening to range changes keeps batches coming until the view is filled: each arrange grows
    // the content, which changes the range and checks again.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &PosProductGrid::maybeRenderMore);
}

void PosProductGrid::setProducts(const QJsonArray& products)
{
    m_products = products;
    // For example, 30 products give 12 tiles at first, and a list of 5 keeps 5 tiles and deletes
    // the other 7.
    const int first = int(std::min<qsizetype>(batchSize, m_products.size()));
    while (m_tiles.size() > first)
        delete m_tiles.takeLast();
    for (int i = 0; i < first; ++i) {
        // A new tile is made only when the index reaches the end of the list; earlier tiles are
        // reused and just get the new product.
        if (i == m_tiles.size()) {
            auto* tile = new PosProductTile(m_content);
            tile->setCompact(m_compact);
            connect(tile, &PosProductTile::activated, this, &PosProductGrid::productActivated);
            m_tiles.append(tile);
        }
        const QJsonObject product = m_products.at(i).toObject();
        m_tiles.at(i)->setProduct(product);
        m_tiles.at(i)->setCartQuantity(m_quantities.value(product.value(QStringLiteral("id")).toString()));
    }
    // A new list starts at its first tile; this is done before arrange so the range change that
    // follows is checked from the top.
    verticalScrollBar()->setValue(0);
    arrange();
}

void PosProductGrid::setCartQuantities(const QHash<QString, double>& quantities)
{
    m_quantities = quantities;
    // The quantities are kept, not only applied, because tiles made later read them from
    // m_quantities.
    for (PosProductTile* tile : std::as_const(m_tiles))
        tile->setCartQuantity(m_quantities.value(tile->product().value(QStringLiteral("id")).toString()));
}

void PosProductGrid::setNarrow(bool narrow)
{
    // Skips the relayout when the mode is unchanged.
    if (narrow == m_narrow)
        return;
    m_narrow = narrow;
    updateColumns();
}

void PosProductGrid::setCompactTiles(bool compact)
{
    if (compact == m_compact)
        return;
    m_compact = compact;
    for (PosProductTile* tile : std::as_const(m_tiles))
        tile->setCompact(compact);
    arrange();
}

PosProductTile* PosProductGrid::tile(int index) const
{
    return index >= 0 && index < m_tiles.size() ? m_tiles.at(index) : nullptr;
}

void PosProductGrid::renderMore()
{
    const int start = int(m_tiles.size());
    // With 12 tiles made and 30 products this adds tiles 12 to 23, and the next call adds 24 to
    // 29.
    const int end = int(std::min<qsizetype>(start + batchSize, m_products.size()));
    for (int i = start; i < end; ++i) {
        auto* tile = new PosProductTile(m_content);
        tile->setCompact(m_compact);
        const QJsonObject product = m_products.at(i).toObject();
        tile->setProduct(product);
        tile->setCartQuantity(m_quantities.value(product.value(QStringLiteral("id")).toString()));
        connect(tile, &PosProductTile::activated, this, &PosProductGrid::productActivated);
        m_tiles.append(tile);
    }
    // Rebuilds the layout only when a tile was actually added.
    if (end > start)
        arrange();
}

void PosProductGrid::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    updateColumns();
    // The check is queued with a zero timeout, so it runs after this resize has been handled and
    // the scroll range has settled.
    QTimer::singleShot(0, this, &PosProductGrid::maybeRenderMore);
}

void PosProductGrid::updateColumns()
{
    const QMargins margins = m_layout->contentsMargins();
    const int room = viewport()->width() - margins.left() - margins.right();
    // With 520 px of room: (520 + 8) / (120 + 8) = 4 columns. The narrow layout always uses 2, and
    // a very small width still gets 1.
    const int columns = m_narrow ? 2 : std::max(1, (room + gap) / (PosProductTile::minimumWidth + gap));
    if (columns != m_columns) {
        m_columns = columns;
        arrange();
    }
    // With 520 px over 4 columns: (520 - 3 * 8) / 4 = 124 px per tile. The width never drops below
    // 60, even on the narrow layout's forced two columns.
    const int tileWidth = std::max(PosProductTile::minimumWidth / 2, (room - gap * (m_columns - 1)) / m_columns);
    if (tileWidth != m_tileWidth) {
        m_tileWidth = tileWidth;
        sizeTiles();
    }
}

void PosProductGrid::sizeTiles()
{
    // The width is 0 until updateColumns first runs, and tiles are not fixed to it then.
    if (m_tileWidth <= 0)
        return;
    for (PosProductTile* tile : std::as_const(m_tiles)) {
        tile->setMinimumWidth(0);
        tile->setFixedWidth(m_tileWidth);
    }
}

void PosProductGrid::arrange()
{
    // takeAt hands back only the layout items; the tile widgets stay children of m_content and are
    // placed again below.
    while (m_layout->count() > 0)
        delete m_layout->takeAt(0);
    sizeTiles();
    for (int i = 0; i < m_tiles.size(); ++i) {
        // Row-major order: with 4 columns, tile 9 goes to row 2, column 1.
        m_layout->addWidget(m_tiles.at(i), i / m_columns, i % m_columns);
        // Widgets added to an already visible parent stay hidden until shown, which is the case
        // for every tile made after the first display.
        m_tiles.at(i)->show();
    }
}

void PosProductGrid::maybeRenderMore()
{
    // Stops once every product has a tile, and does nothing while the grid is hidden.
    if (m_tiles.size() >= m_products.size() || !isVisible())
        return;
    QScrollBar* bar = verticalScrollBar();
    // Near the end of what is made, or nothing to scroll yet while the view still has room.
    if (bar->maximum() == 0 || bar->value() >= bar->maximum() - PosProductTile::wideHeight)
        renderMore();
}
