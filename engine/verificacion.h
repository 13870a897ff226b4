#pragma once

// A run's copied tables held against their source once the run is over: the
// rows each side holds, counted on its own server, and with "Verificar datos"
// their CHECKSUM_AGG(BINARY_CHECKSUM(<copied columns>)) on each side.

#include "conteo.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace verificacion {

struct Tabla {
    QString nombre;
    conteo::Cuenta origen, destino;
    bool iguales() const { return conteo::iguales(origen, destino); }
    // What differs, for its line: "filas: 3 en el origen, 4 en el destino".
    QString diferencia() const;
};

struct Resultado {
    QList<Tabla> tablas;
    bool conSuma = false;  // "Verificar datos": the sums were compared too
    int iguales() const;
    int distintas() const;
    // "Verificadas N tablas: iguales M, distintas K", then the names of those that differ.
    QString linea() const;
    // The same tables, by name, as one result: a table differs when it differs in either.
    void sumar(const Resultado& otro);
};

} // namespace verificacion
