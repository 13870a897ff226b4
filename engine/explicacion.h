#pragma once

#include "platform/error.h"

#include <QString>

namespace motor {

// A failure's description as the result box shows it: the driver's or the
// server's own text, which is English, after a Spanish sentence that says what
// failed (no connection to the server, the login refused, the time limit
// reached, the statement refused). The engine's own texts stay as they are.
QString conExplicacion(const platform::Error& e, const QString& servidor = QString());

// A sentence that another follows, ended with its full stop.
QString conPunto(const QString& texto);

} // namespace motor
