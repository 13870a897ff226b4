#include "contexto.h"

#include "platform/sistema/sistema.h"

namespace corridas {

QDateTime ContextoCorrida::ahora() const
{
    return reloj ? reloj() : platform::sistema::Now();
}

} // namespace corridas
