#pragma once

#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QScrollArea>

class PosProductTile;
class QGridLayout;

// The till's product tiles in columns that follow the width (as many tiles of at least 120 px
// as fit on the wide layout, two on the narrow one), the tiles stretched to fill the row. Only
// the first 12 tiles are made at first; scrolling near the end adds 12 more, so a catalogue of
// thousands opens at once.
class PosProductGrid : public QScrollArea
{
    Q_OBJECT
public:
    static constexpr int batchSize = 12;
    static constexpr int gap = 8;

    explicit PosProductGrid(QWidget* parent = nullptr);

    void setProducts(const QJsonArray& products);
    const QJsonArray& products() const { return m_products; }
    void setCartQuantities(const QHash<QString, double>& quantities);
    // Narrow layout: two compact columns.
    void setNarrow(bool narrow);
    void setCompactTiles(bool compact);

    int columnCount() const { return m_columns; }
    int renderedCount() const { return int(m_tiles.size()); }
    PosProductTile* tile(int index) const;
    void renderMore();

signals:
    void productActivated(const QJsonObject& product);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange();
    void updateColumns();
    void sizeTiles();
    void maybeRenderMore();

    QWidget* m_content;
    QGridLayout* m_layout;
    QJsonArray m_products;
    QList<PosProductTile*> m_tiles;
    QHash<QString, double> m_quantities;
    int m_columns = 1;
    int m_tileWidth = 0;
    bool m_narrow = false;
    bool m_compact = false;
};
