#pragma once

class HeldBillsStore;
class KeyValueSettings;
class MainFrame;
class Preferences;
class ProtectedServices;
class StoreProfile;

// What a feature's screens are built from: the settings objects, the service set (the only
// way to the business data) and the frame whose navigation, toasts and dialogs they use.
// Everything here outlives the window.
struct ScreenContext
{
    Preferences& preferences;
    StoreProfile& storeProfile;
    ProtectedServices& services;
    KeyValueSettings& keyValues;
    HeldBillsStore& heldBills;
    MainFrame& frame;
};
