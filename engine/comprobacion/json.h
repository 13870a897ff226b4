#pragma once

// The check's value as JSON, one key per field of comprobacion.h under the
// same name; an unset number is null.

#include "comprobacion.h"

#include <QJsonObject>

namespace comprobacion {

QJsonObject json(const Resultado& r);

} // namespace comprobacion
