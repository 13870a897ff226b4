#pragma once

#include <QString>

#include <cstdint>
#include <functional>

namespace motor {

constexpr int32_t kTiempoLimitePorDefecto = 50;

// The engine's limit in seconds for connecting, for each statement and for
// the wait on an emptied table: the setting "Motor/TiempoLimite" when it holds
// a positive whole number, else 50. A value that is there but is not such a
// number is noted in the failure log, one line for each call, so that a
// limit of 0 or a typing slip never switches every limit off.
int32_t leerTiempoLimite(const std::function<void(const QString&)>& registrarFallo);

} // namespace motor
