#pragma once

#include <QString>

#include <functional>

// A customer without a phone is hard to reach about a debt: before one is saved, the user
// confirms going on without a number. `proceed` runs at once when `phone` holds one.
// An empty `cancelTitle` keeps the dialog's own cancel text.
void confirmMissingPhoneThen(const QString& phone, const QString& cancelTitle, std::function<void()> proceed);
