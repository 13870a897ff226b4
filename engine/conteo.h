#pragma once

// Tables' rows counted, and with `suma` their CHECKSUM_AGG(BINARY_CHECKSUM())
// taken, on the server that holds them, many tables to a batch: the check
// before a run, the verification after it and the repair's comparison before
// a drop all count this way.

#include "platform/variant.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace platform::db {
class Connection;
}

namespace conteo {

struct Pedido {
    QString tabla;    // as the statement names it: "dbo.[Articulos]", "[ventas].[Lineas]"
    QString columnas; // BINARY_CHECKSUM's columns; empty when only counted
};

struct Cuenta {
    std::optional<int64_t> filas;  // unset when the table could not be counted
    std::optional<int64_t> suma;   // unset when not asked, or NULL (no rows)
    bool sumada = false;           // the sum was asked and read
    QString columnas;              // BINARY_CHECKSUM's columns, when summed
    QString error;                 // why it could not be counted
};

// Each part ("MAX(LEN(x)) FROM dbo.[T]") numbered and joined by UNION ALL,
// many to a batch; answers each part's fields after its number, none when
// it failed, with the error. A batch that fails is sent again a part at a time, so that one
// table cannot hide the others.
struct Fila {
    QList<platform::Variant> campos;
    QString error;  // the server's word when the part failed
};
QList<Fila> porLotes(platform::db::Connection& conexion, const QStringList& partes);

QList<Cuenta> contar(platform::db::Connection& conexion, const QList<Pedido>& pedidos);

// The select list for one table: "COUNT(*), CHECKSUM_AGG(BINARY_CHECKSUM(a, b))", or "COUNT(*)" without columns.
QString seleccion(const QString& columnas);

// Two counts of one table agree: the rows, and the sums where both were read.
bool iguales(const Cuenta& a, const Cuenta& b);

} // namespace conteo
