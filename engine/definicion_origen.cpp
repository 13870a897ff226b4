#include "definicion_origen.h"

#include "nombres.h"
#include "platform/db/recordset.h"

#include <functional>

using namespace nombres;
using platform::db::Connection;
using platform::db::Recordset;

namespace {

// The catalog queries of each release. Each reads one view, so that the
// rows are put together here and no release's joins are relied on; dbo is
// schema 1 in every release, and uid 1 its owner on 2000.
struct Consultas {
    QString tablas, tipos, columnas, calculadas, defectos, comprobaciones, indices, columnasIndice, claves, columnasClave;
};

const Consultas& consultas2005()
{
    static const Consultas c{
        QStringLiteral("SELECT object_id, name FROM sys.tables WHERE schema_id = 1"),
        QStringLiteral("SELECT user_type_id, name FROM sys.types WHERE user_type_id = system_type_id"),
        QStringLiteral("SELECT object_id, column_id, name, system_type_id, max_length, [precision], scale, collation_name,"
                       " is_nullable, is_identity, IDENT_SEED(QUOTENAME(OBJECT_NAME(object_id))),"
                       " IDENT_INCR(QUOTENAME(OBJECT_NAME(object_id))), 0"
                       " FROM sys.columns WHERE OBJECTPROPERTY(object_id, 'IsUserTable') = 1 ORDER BY object_id, column_id"),
        QStringLiteral("SELECT object_id, column_id, definition, is_persisted FROM sys.computed_columns"),
        QStringLiteral("SELECT parent_object_id, parent_column_id, name, definition FROM sys.default_constraints"),
        QStringLiteral("SELECT parent_object_id, name, definition FROM sys.check_constraints ORDER BY parent_object_id, object_id"),
        QStringLiteral("SELECT object_id, index_id, name, is_unique, type, is_primary_key, is_unique_constraint FROM sys.indexes"
                       " WHERE type IN (1, 2) AND is_hypothetical = 0 AND OBJECTPROPERTY(object_id, 'IsUserTable') = 1"
                       " ORDER BY object_id, index_id"),
        QStringLiteral("SELECT object_id, index_id, column_id, is_descending_key, is_included_column FROM sys.index_columns"
                       " WHERE OBJECTPROPERTY(object_id, 'IsUserTable') = 1 ORDER BY object_id, index_id, index_column_id"),
        QStringLiteral("SELECT object_id, name, parent_object_id, referenced_object_id FROM sys.foreign_keys ORDER BY object_id"),
        QStringLiteral("SELECT constraint_object_id, parent_column_id, referenced_column_id FROM sys.foreign_key_columns"
                       " ORDER BY constraint_object_id, constraint_column_id"),
    };
    return c;
}

// SQL Server 2000: the system tables. Constraint names and kinds come with
// the tables' rows of sysobjects; the texts of computed columns, defaults and
// checks from syscomments.
const Consultas& consultas2000()
{
    static const Consultas c{
        QStringLiteral("SELECT id, name, xtype, parent_obj FROM sysobjects WHERE uid = 1 AND xtype IN ('U', 'PK', 'UQ', 'D', 'C', 'F')"),
        QStringLiteral("SELECT xusertype, name FROM systypes WHERE xusertype = xtype"),
        QStringLiteral("SELECT id, colid, name, xtype, length, prec, scale, collation, isnullable,"
                       " COLUMNPROPERTY(id, name, 'IsIdentity'), IDENT_SEED(QUOTENAME(OBJECT_NAME(id))),"
                       " IDENT_INCR(QUOTENAME(OBJECT_NAME(id))), cdefault"
                       " FROM syscolumns WHERE OBJECTPROPERTY(id, 'IsUserTable') = 1 ORDER BY id, colid"),
        QStringLiteral("SELECT id, number, text FROM syscomments"
                       " WHERE OBJECTPROPERTY(id, 'IsUserTable') = 1 OR OBJECTPROPERTY(id, 'IsConstraint') = 1"
                       " ORDER BY id, number, colid"),
        QString(),
        QString(),
        QStringLiteral("SELECT id, indid, name, INDEXPROPERTY(id, name, 'IsUnique'), INDEXPROPERTY(id, name, 'IsClustered')"
                       " FROM sysindexes WHERE indid BETWEEN 1 AND 254 AND INDEXPROPERTY(id, name, 'IsStatistics') = 0"
                       " AND INDEXPROPERTY(id, name, 'IsHypothetical') = 0 AND OBJECTPROPERTY(id, 'IsUserTable') = 1"
                       " ORDER BY id, indid"),
        QStringLiteral("SELECT id, indid, colid, INDEXKEY_PROPERTY(id, indid, keyno, 'IsDescending'), 0 FROM sysindexkeys"
                       " WHERE OBJECTPROPERTY(id, 'IsUserTable') = 1 ORDER BY id, indid, keyno"),
        QString(),
        QStringLiteral("SELECT constid, fkeyid, rkeyid, fkey, rkey FROM sysforeignkeys ORDER BY constid, keyno"),
    };
    return c;
}

void cadaFila(Connection& c, const QString& sql, const std::function<void(const Recordset&)>& f)
{
    Recordset rs;
    rs.Open(sql, c, platform::db::adOpenForwardOnly, platform::db::adLockOptimistic, platform::db::adOptionUnspecified);
    while (!rs.Eof()) {
        f(rs);
        rs.MoveNext();
    }
    rs.Close();
}

QString texto(const Recordset& rs, int i) { return rs.Fields(i).Value.isNull() ? QString() : rs.Fields(i).Value.toString(); }
int entero(const Recordset& rs, int i) { return rs.Fields(i).Value.isNull() ? 0 : rs.Fields(i).Value.toLong(); }
bool logico(const Recordset& rs, int i) { return !rs.Fields(i).Value.isNull() && rs.Fields(i).Value.toLong() != 0; }

QString clave(const QString& nombre) { return nombre.toLower(); }

bool esUnicode(const QString& tipo) { return tipo == QStringLiteral("nchar") || tipo == QStringLiteral("nvarchar"); }

bool conLongitud(const QString& tipo)
{
    static const QStringList tipos = {QStringLiteral("char"),  QStringLiteral("varchar"), QStringLiteral("nchar"),
                                      QStringLiteral("nvarchar"), QStringLiteral("binary"), QStringLiteral("varbinary")};
    return tipos.contains(tipo);
}

QString declaracionTipo(const DefinicionOrigen::Columna& c)
{
    if (conLongitud(c.tipo))
        return c.tipo + QLatin1Char('(') + (c.longitud < 0 ? QStringLiteral("max") : QString::number(c.longitud)) + QLatin1Char(')');
    if (c.tipo == QStringLiteral("decimal") || c.tipo == QStringLiteral("numeric"))
        return c.tipo + QLatin1Char('(') + QString::number(c.precision) + QLatin1Char(',') + QString::number(c.escala) + QLatin1Char(')');
    if (c.tipo == QStringLiteral("time") || c.tipo == QStringLiteral("datetime2") || c.tipo == QStringLiteral("datetimeoffset"))
        return c.tipo + QLatin1Char('(') + QString::number(c.escala) + QLatin1Char(')');
    if (c.tipo == QStringLiteral("float")) return c.tipo + QLatin1Char('(') + QString::number(c.precision) + QLatin1Char(')');
    return c.tipo;
}

QString columnasIndice(const QList<DefinicionOrigen::ColumnaIndice>& columnas)
{
    QStringList partes;
    for (const auto& c : columnas) partes << suelto(c.nombre) + (c.descendente ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    return partes.join(QStringLiteral(", "));
}

QString lista(const QStringList& columnas)
{
    QStringList partes;
    for (const auto& c : columnas) partes << suelto(c);
    return partes.join(QStringLiteral(", "));
}

} // namespace

DefinicionOrigen DefinicionOrigen::leer(Connection& origen, bool es2000)
{
    const Consultas& q = es2000 ? consultas2000() : consultas2005();
    DefinicionOrigen d;
    QHash<int, QString> tablas;                 // object id -> name, dbo tables only
    QHash<int, QPair<QString, QString>> objetos;  // 2000: constraint id -> (name, kind)
    QHash<int, QString> tipos;
    QHash<QPair<int, int>, QString> nombresColumna;
    QHash<int, QHash<int, int>> defectos;       // 2000: table -> column -> default's id
    QHash<int, QString> textos;                 // 2000: constraint id -> text
    QHash<QPair<int, int>, QString> calculadas; // 2000: (table, column) -> text
    QHash<int, QList<int>> comprobacionesDe;     // 2000: table -> its checks' ids

    cadaFila(origen, q.tablas, [&](const Recordset& rs) {
        const int id = entero(rs, 0);
        const QString tipo = es2000 ? texto(rs, 2).trimmed() : QStringLiteral("U");
        if (tipo == QStringLiteral("U")) {
            tablas.insert(id, texto(rs, 1));
            d.m_tablas.insert(clave(texto(rs, 1)), Tabla{texto(rs, 1), {}, {}, {}});
        } else {
            objetos.insert(id, {texto(rs, 1), tipo});
            if (tipo == QStringLiteral("C")) comprobacionesDe[entero(rs, 3)] << id;
        }
    });
    auto tablaDe = [&](int id) -> Tabla* {
        const auto it = tablas.constFind(id);
        return it == tablas.constEnd() ? nullptr : &d.m_tablas[clave(*it)];
    };
    cadaFila(origen, q.tipos, [&](const Recordset& rs) { tipos.insert(entero(rs, 0), texto(rs, 1)); });

    QHash<QPair<int, int>, int> posicion;  // (table, column id) -> index in its column list
    cadaFila(origen, q.columnas, [&](const Recordset& rs) {
        Tabla* t = tablaDe(entero(rs, 0));
        if (!t) return;
        Columna c;
        c.nombre = texto(rs, 2);
        // A type that is no system type (a CLR type) leaves the name empty, and the table is created by the structure copy.
        c.tipo = tipos.value(entero(rs, 3));
        const int bytes = entero(rs, 4);
        c.longitud = bytes < 0 ? -1 : esUnicode(c.tipo) ? bytes / 2 : bytes;
        c.precision = entero(rs, 5);
        c.escala = entero(rs, 6);
        c.intercalacion = texto(rs, 7);
        c.nula = logico(rs, 8);
        c.identidad = logico(rs, 9);
        if (c.identidad) {
            c.semilla = texto(rs, 10);
            c.incremento = texto(rs, 11);
        }
        if (es2000 && entero(rs, 12) != 0) defectos[entero(rs, 0)].insert(entero(rs, 1), entero(rs, 12));
        posicion.insert({entero(rs, 0), entero(rs, 1)}, int(t->columnas.size()));
        nombresColumna.insert({entero(rs, 0), entero(rs, 1)}, c.nombre);
        t->columnas << c;
    });
    auto columna = [&](int tabla, int id) -> Columna* {
        Tabla* t = tablaDe(tabla);
        const auto it = posicion.constFind({tabla, id});
        return t && it != posicion.constEnd() ? &t->columnas[*it] : nullptr;
    };

    if (es2000) {
        cadaFila(origen, q.calculadas, [&](const Recordset& rs) {
            // Long texts come in pieces of 4000 characters, in order.
            const int id = entero(rs, 0), numero = entero(rs, 1);
            if (tablas.contains(id)) calculadas[{id, numero}] += texto(rs, 2);
            else textos[id] += texto(rs, 2);
        });
        for (auto it = calculadas.constBegin(); it != calculadas.constEnd(); ++it)
            if (Columna* c = columna(it.key().first, it.key().second)) c->calculada = *it;
        for (auto it = defectos.constBegin(); it != defectos.constEnd(); ++it)
            for (auto col = it->constBegin(); col != it->constEnd(); ++col)
                if (Columna* c = columna(it.key(), col.key())) {
                    c->nombreDefecto = objetos.value(*col).first;
                    c->defecto = textos.value(*col);
                }
        for (auto it = comprobacionesDe.constBegin(); it != comprobacionesDe.constEnd(); ++it)
            if (Tabla* t = tablaDe(it.key()))
                for (int id : *it) t->comprobaciones << Comprobacion{objetos.value(id).first, textos.value(id)};
    } else {
        cadaFila(origen, q.calculadas, [&](const Recordset& rs) {
            if (Columna* c = columna(entero(rs, 0), entero(rs, 1))) {
                c->calculada = texto(rs, 2);
                c->persistida = logico(rs, 3);
            }
        });
        cadaFila(origen, q.defectos, [&](const Recordset& rs) {
            if (Columna* c = columna(entero(rs, 0), entero(rs, 1))) {
                c->nombreDefecto = texto(rs, 2);
                c->defecto = texto(rs, 3);
            }
        });
        cadaFila(origen, q.comprobaciones, [&](const Recordset& rs) {
            if (Tabla* t = tablaDe(entero(rs, 0))) t->comprobaciones << Comprobacion{texto(rs, 1), texto(rs, 2)};
        });
    }

    QHash<QPair<int, int>, int> indice;  // (table, index id) -> index in its list
    cadaFila(origen, q.indices, [&](const Recordset& rs) {
        const int id = entero(rs, 0);
        Tabla* t = tablaDe(id);
        if (!t) return;
        Indice i;
        i.nombre = texto(rs, 2);
        i.unico = logico(rs, 3);
        if (es2000) {
            i.agrupado = logico(rs, 4);
            // A key's index bears the key's name.
            for (auto o = objetos.constBegin(); o != objetos.constEnd(); ++o)
                if (o->first.compare(i.nombre, Qt::CaseInsensitive) == 0) {
                    i.primaria = o->second == QStringLiteral("PK");
                    i.restriccion = o->second == QStringLiteral("UQ");
                }
        } else {
            i.agrupado = entero(rs, 4) == 1;
            i.primaria = logico(rs, 5);
            i.restriccion = logico(rs, 6);
        }
        indice.insert({id, entero(rs, 1)}, int(t->indices.size()));
        t->indices << i;
    });
    cadaFila(origen, q.columnasIndice, [&](const Recordset& rs) {
        Tabla* t = tablaDe(entero(rs, 0));
        const auto it = indice.constFind({entero(rs, 0), entero(rs, 1)});
        if (!t || it == indice.constEnd()) return;
        const QString nombre = nombresColumna.value({entero(rs, 0), entero(rs, 2)});
        if (logico(rs, 4)) t->indices[*it].incluidas << nombre;
        else t->indices[*it].columnas << ColumnaIndice{nombre, logico(rs, 3)};
    });

    QHash<int, int> clave;  // constraint id -> index in m_claves
    auto agregarClave = [&](int id, const QString& nombre, int tabla, int referenciada) {
        if (!tablas.contains(tabla) || !tablas.contains(referenciada)) return -1;
        if (!clave.contains(id)) {
            clave.insert(id, int(d.m_claves.size()));
            d.m_claves << ClaveExterna{nombre, tablas.value(tabla), tablas.value(referenciada), {}, {}};
        }
        return clave.value(id);
    };
    if (es2000) {
        cadaFila(origen, q.columnasClave, [&](const Recordset& rs) {
            const int tabla = entero(rs, 1), referenciada = entero(rs, 2);
            const int i = agregarClave(entero(rs, 0), objetos.value(entero(rs, 0)).first, tabla, referenciada);
            if (i < 0) return;
            d.m_claves[i].columnas << nombresColumna.value({tabla, entero(rs, 3)});
            d.m_claves[i].columnasReferenciadas << nombresColumna.value({referenciada, entero(rs, 4)});
        });
    } else {
        QHash<int, QPair<int, int>> extremos;
        cadaFila(origen, q.claves, [&](const Recordset& rs) {
            if (agregarClave(entero(rs, 0), texto(rs, 1), entero(rs, 2), entero(rs, 3)) >= 0)
                extremos.insert(entero(rs, 0), {entero(rs, 2), entero(rs, 3)});
        });
        cadaFila(origen, q.columnasClave, [&](const Recordset& rs) {
            const auto it = extremos.constFind(entero(rs, 0));
            if (it == extremos.constEnd()) return;
            auto& k = d.m_claves[clave.value(entero(rs, 0))];
            k.columnas << nombresColumna.value({it->first, entero(rs, 1)});
            k.columnasReferenciadas << nombresColumna.value({it->second, entero(rs, 2)});
        });
    }
    return d;
}

const DefinicionOrigen::Tabla* DefinicionOrigen::tabla(const QString& nombre) const
{
    const auto it = m_tablas.constFind(clave(nombre));
    if (it == m_tablas.constEnd()) return nullptr;
    for (const Columna& c : it->columnas)
        if (c.tipo.isEmpty() && c.calculada.isEmpty()) return nullptr;
    return it->columnas.isEmpty() ? nullptr : &*it;
}

QString DefinicionOrigen::creacion(const Tabla& t, const QString& destino)
{
    QStringList partes;
    for (const Columna& c : t.columnas) {
        QString linea = suelto(c.nombre);
        if (!c.calculada.isEmpty()) {
            linea += QStringLiteral(" AS (") + c.calculada + QLatin1Char(')');
            if (c.persistida) linea += c.nula ? QStringLiteral(" PERSISTED") : QStringLiteral(" PERSISTED NOT NULL");
            partes << linea;
            continue;
        }
        linea += QLatin1Char(' ') + declaracionTipo(c);
        if (!c.intercalacion.isEmpty()) linea += QStringLiteral(" COLLATE ") + c.intercalacion;
        if (c.identidad) linea += QStringLiteral(" IDENTITY(") + c.semilla + QStringLiteral(", ") + c.incremento + QLatin1Char(')');
        linea += c.nula ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL");
        if (!c.defecto.isEmpty())
            linea += QStringLiteral(" CONSTRAINT ") + suelto(c.nombreDefecto) + QStringLiteral(" DEFAULT (") + c.defecto + QLatin1Char(')');
        partes << linea;
    }
    for (const Indice& i : t.indices) {
        if (!i.primaria && !i.restriccion) continue;
        partes << QStringLiteral("CONSTRAINT ") + suelto(i.nombre) +
                      (i.primaria ? QStringLiteral(" PRIMARY KEY ") : QStringLiteral(" UNIQUE ")) +
                      (i.agrupado ? QStringLiteral("CLUSTERED") : QStringLiteral("NONCLUSTERED")) + QStringLiteral(" (") +
                      columnasIndice(i.columnas) + QLatin1Char(')');
    }
    for (const Comprobacion& c : t.comprobaciones)
        partes << QStringLiteral("CONSTRAINT ") + suelto(c.nombre) + QStringLiteral(" CHECK (") + c.expresion + QLatin1Char(')');
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(destino, partes.join(QStringLiteral(", ")));
}

QStringList DefinicionOrigen::indices(const Tabla& t, const QString& destino)
{
    QStringList sentencias;
    for (const Indice& i : t.indices) {
        if (i.primaria || i.restriccion) continue;
        sentencias << QStringLiteral("CREATE %1%2 INDEX %3 ON %4 (%5)%6")
                          .arg(i.unico ? QStringLiteral("UNIQUE ") : QString(),
                               i.agrupado ? QStringLiteral("CLUSTERED") : QStringLiteral("NONCLUSTERED"), suelto(i.nombre), destino,
                               columnasIndice(i.columnas),
                               i.incluidas.isEmpty() ? QString() : QStringLiteral(" INCLUDE (") + lista(i.incluidas) + QLatin1Char(')'));
    }
    return sentencias;
}

QString DefinicionOrigen::claveExterna(const ClaveExterna& k, const QString& destino, const QString& referenciada)
{
    return QStringLiteral("ALTER TABLE %1 WITH CHECK ADD CONSTRAINT %2 FOREIGN KEY (%3) REFERENCES %4 (%5)")
        .arg(destino, suelto(k.nombre), lista(k.columnas), referenciada, lista(k.columnasReferenciadas));
}
