#pragma once

// How one table's copy ended, as the copy returns it and the runs report it.

#include "conteo.h"

#include <QString>

#include <cstdint>

enum class DesenlaceTabla {
    Copiada,            // the target table holds the source's rows
    Creada,             // the table was missing, was created and filled
    FallidaConservada,  // the copy failed and the table is known to hold its old rows
    Fallida,            // the copy failed; what the table holds is not known to be its old rows
};

struct ResultadoTabla {
    QString nombre;  // as the result lines name it: with its schema when that is not dbo
    DesenlaceTabla desenlace = DesenlaceTabla::Copiada;
    int32_t filas = 0;      // the rows the server reported copied; 0 for a failed copy
    QString etiquetaError;  // the failure's step, e.g. "Importar Tabla  (0)Articulos"; empty when none
    QString error;          // the failure's text; empty when none
    bool sinDefinicion = false;  // created without the source's definition (no keys, defaults, identity)
    QString ultimoSQL;           // the last statement sent for the table
    // The target's rows (and, with "Verificar datos", their checksum) read in
    // the copy's last batch, once its rows were in; unset when that batch failed.
    conteo::Cuenta enDestino;

    bool fallida() const { return desenlace == DesenlaceTabla::Fallida || desenlace == DesenlaceTabla::FallidaConservada; }
};
