#pragma once

#include <atomic>
#include <memory>

// Open only while the owner's data may be read: closed at creation.
class OwnerStoreGate
{
public:
    bool isAllowed() const { return m_allowed.load(); }
    void setAllowed(bool allowed) { m_allowed.store(allowed); }
    // For code that reaches business data outside the service set: fails with team.dataBlocked.
    void requireAllowed() const;

private:
    std::atomic<bool> m_allowed { false };
};

std::shared_ptr<OwnerStoreGate> createOwnerStoreGate();
