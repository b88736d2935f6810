#pragma once

#include "support/TestSupport.h"

#include <memory>

class BusinessContext;
class HeldBillsStore;
class KeyValueSettings;
class MainFrame;
class Preferences;
class ProtectedServices;
class StoreProfile;
struct ScreenContext;

// Everything a screen is built from, on a fresh temporary data directory: the real store,
// services (owner gate open), settings objects and a shown main frame of the window's size.
class ScreenTestEnvironment
{
public:
    // On a fresh temporary directory, or on `dataDir` when given (a shop another process left).
    explicit ScreenTestEnvironment(const QString& dataDir = {});
    ~ScreenTestEnvironment();

    ScreenContext context();
    MainFrame& frame() { return *m_frame; }
    ProtectedServices& services() { return *m_services; }
    Preferences& preferences() { return *m_preferences; }
    StoreProfile& storeProfile() { return *m_storeProfile; }
    KeyValueSettings& keyValues() { return *m_keyValues; }
    HeldBillsStore& heldBills() { return *m_heldBills; }
    BusinessContext& business() { return *m_business; }
    QString dataPath() const { return m_dataPath; }

private:
    TestDataDir m_dir;
    QString m_dataPath;
    std::unique_ptr<BusinessContext> m_business;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<StoreProfile> m_storeProfile;
    std::unique_ptr<KeyValueSettings> m_keyValues;
    std::unique_ptr<HeldBillsStore> m_heldBills;
    std::unique_ptr<ProtectedServices> m_services;
    std::unique_ptr<MainFrame> m_frame;
};
