#pragma once

// The last step of an update: the target till's bit set in the central
// article queue Articulos_ToPos, so that the till receives every article again.

#include <QString>

#include <cstdint>

namespace platform::db {
class Connection;
}

namespace corridas {

struct ResultadoCola {
    QString columna;     // "Act", "Act2", ... : 31 tills per column
    int32_t valor = 0;   // the till's bit in it
    bool hecho = false;
    QString error;       // when not done
    // The statement, as sent.
    QString sentencia() const;
    // "ERROR[Limpiar Cola]: " + error, a line break and the failing assignment, as one plain line.
    QString lineaError() const;
};

// The column and bit of till codigo (none set for 0: value 0).
ResultadoCola ColaDe(int16_t codigo);
// Sends the UPDATE on the central connection (null: error 91). Never raises.
ResultadoCola LimpiarCola(platform::db::Connection* central, int16_t codigo);

} // namespace corridas
