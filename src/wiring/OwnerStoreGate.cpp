/*
 * Turns a closed gate into an AppError with the team.dataBlocked key, and makes shared gates that
 * start closed.
 */
#include "wiring/OwnerStoreGate.h"

#include "app/AppError.h"

void OwnerStoreGate::requireAllowed() const
{
    if (!isAllowed())
        throw AppError(QStringLiteral("team.dataBlocked"));
}

std::shared_ptr<OwnerStoreGate> createOwnerStoreGate()
{
    return std::make_shared<OwnerStoreGate>();
}
