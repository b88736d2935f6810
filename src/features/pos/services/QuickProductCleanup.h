#pragma once

#include <QObject>
#include <QSet>
#include <QString>

class ProtectedServices;

// The products made at the counter for the sale in progress. One that leaves the cart unsold is
// deleted again, so a typo at the till does not stay in the catalogue; a sold one stays.
class QuickProductCleanup : public QObject
{
    Q_OBJECT
public:
    explicit QuickProductCleanup(ProtectedServices& services, QObject* parent = nullptr);

    void remember(const QString& productId);
    bool contains(const QString& productId) const { return m_ids.contains(productId); }
    QSet<QString> ids() const { return m_ids; }
    // Sold: the product stays in the catalogue.
    void keep(const QString& productId);
    // Left the cart unsold: deleted from the store; any other product is left alone.
    void discard(const QString& productId);
    void discardAll();

private:
    ProtectedServices& m_services;
    QSet<QString> m_ids;
};
