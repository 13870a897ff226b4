#pragma once

#include "platform/db/connection.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The definitions of a source database's tables (dbo), read from its own
// catalog in a few queries for all the tables: columns with their types,
// identity and computed expressions, defaults, primary key, UNIQUE and CHECK
// constraints, indexes and foreign keys. From them come the statements that
// create the same table in another database.
class DefinicionOrigen {
public:
    struct Columna {
        QString nombre;
        QString tipo;         // the base type's name: an alias type reads as the type it stands for
        int longitud = 0;     // characters or bytes as the type is declared; -1 for (max)
        int precision = 0, escala = 0;
        QString intercalacion;
        bool nula = true;
        bool identidad = false;
        QString semilla, incremento;
        QString calculada;    // the expression of a computed column
        bool persistida = false;
        QString defecto, nombreDefecto;
    };
    struct ColumnaIndice {
        QString nombre;
        bool descendente = false;
    };
    struct Indice {
        QString nombre;
        bool primaria = false;     // the primary key's
        bool restriccion = false;  // a UNIQUE constraint's
        bool unico = false, agrupado = false;
        QList<ColumnaIndice> columnas;
        QStringList incluidas;
    };
    struct Comprobacion {
        QString nombre, expresion;
    };
    struct ClaveExterna {
        QString nombre, tabla, referenciada;
        QStringList columnas, columnasReferenciadas;
    };
    struct Tabla {
        QString nombre;
        QList<Columna> columnas;
        QList<Indice> indices;
        QList<Comprobacion> comprobaciones;
    };

    // Reads every dbo table's definition over a connection to the source
    // database; raises what the server raised.
    static DefinicionOrigen leer(platform::db::Connection& origen, bool es2000);

    // nullptr when the source has no table of that name (compared without regard to case).
    const Tabla* tabla(const QString& nombre) const;
    const QList<ClaveExterna>& clavesExternas() const { return m_claves; }

    // CREATE TABLE of the table under the name `destino` (already quoted),
    // then one CREATE INDEX for each index that no constraint makes.
    static QString creacion(const Tabla& t, const QString& destino);
    static QStringList indices(const Tabla& t, const QString& destino);
    // ALTER TABLE ... WITH CHECK ADD CONSTRAINT of a foreign key, both tables in the connection's database.
    static QString claveExterna(const ClaveExterna& k, const QString& destino, const QString& referenciada);

private:
    QHash<QString, Tabla> m_tablas;  // by the name folded to lower case
    QList<ClaveExterna> m_claves;
};
