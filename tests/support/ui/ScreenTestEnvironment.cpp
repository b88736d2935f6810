/*
 * Builds a test shop on one data directory. A business context owns the store, the settings
 * objects and held bills read that store's storage, protected services wrap local services behind
 * a gate that always allows, and a main frame is shown. The constructor waits for preferences and
 * profile to load. The destructor removes the frame and then waits out data-lock work.
 */
#include "support/ui/ScreenTestEnvironment.h"

#include "app/DataLock.h"
#include "features/cart/services/HeldBillsStore.h"
#include "services/ProtectedServices.h"
#include "services/ServiceSet.h"
#include "settings/KeyValueSettings.h"
#include "settings/Preferences.h"
#include "settings/StoreProfile.h"
#include "shell/MainFrame.h"
#include "shell/ScreenContext.h"
#include "store/LocalStore.h"
#include "wiring/BusinessContext.h"
#include "wiring/LocalServices.h"

#include <QTest>

// Members are initialised in declaration order. m_dir therefore exists before its path is taken,
// and m_business exists before the objects that read its storage.
ScreenTestEnvironment::ScreenTestEnvironment(const QString& dataDir)
    : m_dataPath(dataDir.isEmpty() ? m_dir.path() : dataDir)
    , m_business(std::make_unique<BusinessContext>(m_dataPath))
    , m_preferences(std::make_unique<Preferences>(m_business->store().storage()))
    , m_storeProfile(std::make_unique<StoreProfile>(m_business->store().storage()))
    , m_keyValues(std::make_unique<KeyValueSettings>(m_business->store().storage()))
    , m_heldBills(std::make_unique<HeldBillsStore>(m_business->store().storage()))
    , m_services(std::make_unique<ProtectedServices>(createLocalServices(*m_business), [] { return true; }))
    , m_frame(std::make_unique<MainFrame>())
{
    // Loading publishes on this thread: keep its events flowing while waiting.
    const QFuture<void> preferences = m_preferences->load();
    // qFatal ends the whole test process when either load takes more than five seconds.
    if (!QTest::qWaitFor([&] { return preferences.isFinished(); }, 5000))
        qFatal("The test shop's preferences did not load");
    const QFuture<void> profile = m_storeProfile->load();
    if (!QTest::qWaitFor([&] { return profile.isFinished(); }, 5000))
        qFatal("The test shop's store profile did not load");
    m_frame->resize(1280, 800);
    m_frame->show();
}

ScreenTestEnvironment::~ScreenTestEnvironment()
{
    m_frame.reset();
    // Tasks still queued under the data lock hold the store; let them end first.
    withLocalDataLock([] {}).waitForFinished();
}

ScreenContext ScreenTestEnvironment::context()
{
    // The fields are references to objects this environment owns, so the context must not outlive
    // it.
    return { *m_preferences, *m_storeProfile, *m_services, *m_keyValues, *m_heldBills, *m_frame };
}
