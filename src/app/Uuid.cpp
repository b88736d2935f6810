/*
 * Produces a random UUID with QUuid::createUuid, as lower-case text without braces.
 */
#include "app/Uuid.h"

#include <QUuid>

QString generateUUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}
