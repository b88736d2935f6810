#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>

class ProtectedServices;

// The till's copy of the products, customers and categories, as the store last gave them. The
// grid, the invoice and the payment panel all read from this one copy.
class TillCatalogue : public QObject
{
    Q_OBJECT
public:
    explicit TillCatalogue(ProtectedServices& services, QObject* parent = nullptr);

    void reload();
    bool isLoading() const { return m_loading; }
    bool hasLoaded() const { return m_loadedOnce; }

    const QJsonArray& products() const { return m_products; }
    const QHash<QString, QJsonObject>& productsById() const { return m_byId; }
    QJsonObject product(const QString& id) const { return m_byId.value(id); }
    const QJsonArray& customers() const { return m_customers; }
    const QJsonArray& categories() const { return m_categories; }

    // A product made at the counter shows first at once, without waiting for a reload.
    void addFirst(const QJsonObject& product);

signals:
    void loaded();
    // The products could not be read; what was there before stays.
    void loadFailed();

private:
    ProtectedServices& m_services;
    QJsonArray m_products;
    QHash<QString, QJsonObject> m_byId;
    QJsonArray m_customers;
    QJsonArray m_categories;
    bool m_loading = false;
    bool m_loadedOnce = false;
};
