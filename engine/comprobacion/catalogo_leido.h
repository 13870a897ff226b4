#pragma once

// One database's tables as the check reads them, a query for all the tables
// rather than one a table: columns with their declared types, the foreign
// keys that point at each table, and rows counted in a few batches.

#include "platform/db/connection.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace comprobacion {

struct ColumnaLeida {
    QString nombre;
    QString tipo;       // DATA_TYPE
    int longitud = 0;   // characters or bytes; -1 for (max); 0 when the type has none
    int precision = 0, escala = 0;
    bool identidad = false;
    bool calculada = false;
    // What the copy's column list leaves out: a value that cannot be inserted.
    bool seOmite() const;
    // As declared: "varchar(40)", "nvarchar(max)", "decimal(10,2)", "int".
    QString declarada() const;
};

class CatalogoLeido {
public:
    // Every table's and view's columns in the database the connection is in; dbo's by name alone.
    static CatalogoLeido leer(platform::db::Connection& conexion);

    bool existe(const QString& tabla) const;
    QList<ColumnaLeida> columnas(const QString& tabla) const;  // of dbo's table
    QList<ColumnaLeida> columnas(const QString& esquema, const QString& tabla) const;
    // Base tables, in the catalog's order.
    QStringList tablasBase() const { return m_base; }

private:
    QHash<QString, QList<ColumnaLeida>> m_columnas;  // dbo's, by the name folded to lower case
    QHash<QString, QList<ColumnaLeida>> m_deEsquema; // every schema's, by "schema.name" folded
    QStringList m_base;
};

// The columns a copy names that BINARY_CHECKSUM reads, as the copy names them: "Codigo, Descripcion".
QString columnasSuma(const QList<ColumnaLeida>& columnas);

// The foreign keys of the database that point at each table: "Hijo.FK_Hijo_Padre", by the referenced table folded.
QHash<QString, QStringList> clavesQueApuntan(platform::db::Connection& conexion, bool es2000);

// Each table's COUNT(*), in batches of many tables; a table whose count fails is left unset.
QList<std::optional<int64_t>> contarFilas(platform::db::Connection& conexion, const QStringList& tablas);

// The longest value of each (table, column), in characters for text and in bytes for binary; unset when unread.
struct Medida {
    QString tabla;
    ColumnaLeida columna;
};
QList<std::optional<int64_t>> mayoresValores(platform::db::Connection& conexion, const QList<Medida>& medidas);

// Whether the server has a linked server of that name, asked as the run's registration asks it.
bool servidorRegistrado(platform::db::Connection& conexion, const QString& consulta);

} // namespace comprobacion
