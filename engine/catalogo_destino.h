#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The target database's tables and columns, read once for a run instead of
// once per table. Names are compared as the database's collation compares
// them, so a lookup finds what the server's own query would have found.
class CatalogoDestino {
public:
    struct Columna {
        QString nombre;
        bool identidad = false;
        bool calculada = false;
        QString tipo;  // DATA_TYPE
    };

    // From the collation's name: _BIN compares exactly, _CS with case, _AI without accents.
    void setIntercalacion(const QString& nombre);
    // Rows of one table in the order the query gave them; a table may come in several calls.
    void agregarColumna(const QString& tabla, const Columna& columna);
    // A table the run has just created, with the columns its own query gave.
    void agregarTabla(const QString& tabla, const QList<Columna>& columnas);

    bool existe(const QString& tabla) const;
    // Empty when the table is not known.
    QList<Columna> columnas(const QString& tabla) const;

private:
    QString clave(const QString& nombre) const;

    bool m_mayusculas = false;  // case-sensitive
    bool m_acentos = true;      // accent-sensitive
    bool m_binaria = false;
    QHash<QString, QList<Columna>> m_tablas;
};
