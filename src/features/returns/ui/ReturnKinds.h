#pragma once

#include "shell/kit/Badge.h"

#include <QString>
#include <QStringList>

// The three kinds of return as the screens show them: "REFUNDED" first, as the dialog offers
// them, each with its label and the colour of its badge.
namespace ReturnKinds {

const QStringList& all();
QString labelKey(const QString& kind);
Badge::Variant variant(const QString& kind);

} // namespace ReturnKinds
