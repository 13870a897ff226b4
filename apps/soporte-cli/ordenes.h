#pragma once

// soporte-cli's orders, each given the parsed line and the open central
// connection; each returns the program's exit code. Arguments the central
// table contradicts (a till that is not there) raise ErrorDeUso.

#include "argumentos.h"

namespace cli {

struct Central;
class Interrupcion;

int ordenCajas(const Linea& linea, const Central& central);
int ordenActualizar(const Linea& linea, const Central& central, Interrupcion& interrupcion);
int ordenComprobar(const Linea& linea, const Central& central, Interrupcion& interrupcion);
int ordenReparar(const Linea& linea, const Central& central, Interrupcion& interrupcion);

} // namespace cli
