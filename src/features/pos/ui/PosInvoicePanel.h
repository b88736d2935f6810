#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QWidget>

class Button;
class EmptyState;
class PosCartLineRow;
class QScrollArea;
class QVBoxLayout;
class ThemedLabel;

// The invoice of the till: the title with the item count, "remove last" and "clear" and the
// cart lines (newest first). It mirrors the process-wide cart and reports what the cashier
// asks for; the payment panel sits beside or below it, as the till's width allows.
class PosInvoicePanel : public QWidget
{
    Q_OBJECT
public:
    explicit PosInvoicePanel(QWidget* parent = nullptr);

    // The till's loaded products, for the lines' photos.
    void setProducts(const QHash<QString, QJsonObject>& byId);
    QList<PosCartLineRow*> rows() const { return m_rows; }
    PosCartLineRow* row(const QString& productId) const;
    Button* clearButton() const { return m_clear; }
    Button* removeLastButton() const { return m_removeLast; }

signals:
    void decreaseRequested(const QString& productId);
    void increaseRequested(const QString& productId);
    void quantityTapped(const QString& productId);
    void removeRequested(const QString& productId);
    void removeLastRequested();
    void clearRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void retranslate();

    QHash<QString, QJsonObject> m_products;
    ThemedLabel* m_title;
    Button* m_removeLast;
    Button* m_clear;
    QScrollArea* m_scroll;
    QWidget* m_linesBox;
    QVBoxLayout* m_lines;
    EmptyState* m_empty;
    QList<PosCartLineRow*> m_rows;
    ThemedLabel* m_dayNotice;
};
