#include "catalogo_leido.h"

#include "engine/columnas_copia.h"
#include "engine/conteo.h"
#include "engine/nombres.h"
#include "platform/db/recordset.h"
#include "platform/error.h"

#include <functional>

using namespace nombres;
using platform::db::Connection;
using platform::db::Recordset;

namespace comprobacion {

namespace {

void recorrer(Connection& conexion, const QString& consulta, const std::function<void(Recordset&)>& fila)
{
    Recordset rs;
    rs.Open(consulta, conexion, platform::db::adOpenForwardOnly, platform::db::adLockOptimistic, platform::db::adOptionUnspecified);
    while (!rs.Eof()) {
        fila(rs);
        rs.MoveNext();
    }
    rs.Close();
}

int entero(const platform::Variant& v) { return v.isNull() || v.isEmpty() ? 0 : int(v.toDouble()); }

QString tablaDbo(const QString& tabla) { return QStringLiteral("dbo.[%1]").arg(corchetes(tabla)); }

bool esTexto(const QString& tipo)
{
    static const QStringList t{QStringLiteral("char"), QStringLiteral("varchar"), QStringLiteral("nchar"),
                               QStringLiteral("nvarchar"), QStringLiteral("text"), QStringLiteral("ntext")};
    return t.contains(tipo, Qt::CaseInsensitive);
}

} // namespace

bool ColumnaLeida::seOmite() const
{
    return columnas_copia::seOmite(calculada, tipo);
}

QString ColumnaLeida::declarada() const
{
    static const QStringList conLongitud{QStringLiteral("char"), QStringLiteral("varchar"), QStringLiteral("nchar"),
                                         QStringLiteral("nvarchar"), QStringLiteral("binary"), QStringLiteral("varbinary")};
    static const QStringList conPrecision{QStringLiteral("decimal"), QStringLiteral("numeric")};
    if (conLongitud.contains(tipo, Qt::CaseInsensitive))
        return tipo + QLatin1Char('(') + (longitud < 0 ? QStringLiteral("max") : QString::number(longitud)) + QLatin1Char(')');
    if (conPrecision.contains(tipo, Qt::CaseInsensitive))
        return QStringLiteral("%1(%2,%3)").arg(tipo).arg(precision).arg(escala);
    return tipo;
}

CatalogoLeido CatalogoLeido::leer(Connection& conexion)
{
    CatalogoLeido c;
    // The view's name in capitals, as a case-sensitive database needs it.
    recorrer(conexion,
             QStringLiteral("SELECT TABLE_NAME, COLUMN_NAME, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH, NUMERIC_PRECISION, NUMERIC_SCALE,"
                            " COLUMNPROPERTY(OBJECT_ID(QUOTENAME(TABLE_SCHEMA) + '.' + QUOTENAME(TABLE_NAME)), COLUMN_NAME, 'IsIdentity'),"
                            " COLUMNPROPERTY(OBJECT_ID(QUOTENAME(TABLE_SCHEMA) + '.' + QUOTENAME(TABLE_NAME)), COLUMN_NAME, 'IsComputed'),"
                            " OBJECTPROPERTY(OBJECT_ID(QUOTENAME(TABLE_SCHEMA) + '.' + QUOTENAME(TABLE_NAME)), 'IsUserTable'),"
                            " TABLE_SCHEMA FROM INFORMATION_SCHEMA.COLUMNS ORDER BY TABLE_SCHEMA, TABLE_NAME, ORDINAL_POSITION"),
             [&](Recordset& rs) {
                 const QString tabla = rs.Fields(0).Value.toString();
                 ColumnaLeida col;
                 col.nombre = rs.Fields(1).Value.toString();
                 col.tipo = rs.Fields(2).Value.toString();
                 col.longitud = entero(rs.Fields(3).Value);
                 // text, ntext and image read as their 2 GB: no narrower column holds them.
                 col.precision = entero(rs.Fields(4).Value);
                 col.escala = entero(rs.Fields(5).Value);
                 col.identidad = entero(rs.Fields(6).Value) == 1;
                 col.calculada = entero(rs.Fields(7).Value) == 1;
                 const QString esquema = rs.Fields(9).Value.toString();
                 c.m_deEsquema[(esquema + QLatin1Char('.') + tabla).toCaseFolded()].append(col);
                 // An import copies dbo's tables, which it names without their schema.
                 if (esquema.compare(QLatin1String("dbo"), Qt::CaseInsensitive) != 0) return;
                 const QString clave = tabla.toCaseFolded();
                 if (!c.m_columnas.contains(clave) && entero(rs.Fields(8).Value) == 1) c.m_base << tabla;
                 c.m_columnas[clave].append(col);
             });
    return c;
}

bool CatalogoLeido::existe(const QString& tabla) const { return m_columnas.contains(tabla.toCaseFolded()); }

QList<ColumnaLeida> CatalogoLeido::columnas(const QString& tabla) const { return m_columnas.value(tabla.toCaseFolded()); }

QList<ColumnaLeida> CatalogoLeido::columnas(const QString& esquema, const QString& tabla) const
{
    return m_deEsquema.value((esquema + QLatin1Char('.') + tabla).toCaseFolded());
}

QString columnasSuma(const QList<ColumnaLeida>& columnas)
{
    QStringList suma;
    for (const ColumnaLeida& c : columnas)
        if (!c.seOmite() && columnas_copia::seSuma(c.tipo)) suma << suelto(c.nombre);
    return suma.join(QStringLiteral(", "));
}

QHash<QString, QStringList> clavesQueApuntan(Connection& conexion, bool es2000)
{
    QHash<QString, QStringList> claves;
    recorrer(conexion,
             es2000 ? QStringLiteral("SELECT OBJECT_NAME(rkeyid), OBJECT_NAME(fkeyid), OBJECT_NAME(constid) FROM sysreferences")
                    : QStringLiteral("SELECT OBJECT_NAME(referenced_object_id), OBJECT_NAME(parent_object_id), name FROM sys.foreign_keys"),
             [&](Recordset& rs) {
                 claves[rs.Fields(0).Value.toString().toCaseFolded()]
                     << rs.Fields(1).Value.toString() + QLatin1Char('.') + rs.Fields(2).Value.toString();
             });
    return claves;
}

QList<std::optional<int64_t>> contarFilas(Connection& conexion, const QStringList& tablas)
{
    QList<conteo::Pedido> pedidos;
    for (const QString& t : tablas) pedidos.append(conteo::Pedido{tablaDbo(t), QString()});
    QList<std::optional<int64_t>> filas;
    for (const conteo::Cuenta& c : conteo::contar(conexion, pedidos)) filas << c.filas;
    return filas;
}

QList<std::optional<int64_t>> mayoresValores(Connection& conexion, const QList<Medida>& medidas)
{
    QStringList partes;
    for (const Medida& m : medidas) {
        const QString col = QLatin1Char('[') + corchetes(m.columna.nombre) + QLatin1Char(']');
        // LEN leaves trailing blanks out, as the server does when it fits a text into a shorter column;
        // text and ntext take no LEN, and ntext counts two bytes a character.
        const QString tipo = m.columna.tipo.toLower();
        QString medida;
        if (tipo == QStringLiteral("text")) medida = QStringLiteral("DATALENGTH(%1)").arg(col);
        else if (tipo == QStringLiteral("ntext")) medida = QStringLiteral("DATALENGTH(%1) / 2").arg(col);
        else if (esTexto(tipo)) medida = QStringLiteral("LEN(%1)").arg(col);
        else medida = QStringLiteral("DATALENGTH(%1)").arg(col);
        partes << QStringLiteral("MAX(%1) FROM %2").arg(medida, tablaDbo(m.tabla));
    }
    QList<std::optional<int64_t>> mayores;
    for (const auto& f : conteo::porLotes(conexion, partes))
        mayores << (f.campos.isEmpty() ? std::nullopt
                                       : std::optional<int64_t>(f.campos[0].isNull() ? 0 : int64_t(f.campos[0].toDouble())));
    return mayores;
}

bool servidorRegistrado(Connection& conexion, const QString& consulta)
{
    bool registrado = false;
    recorrer(conexion, consulta, [&](Recordset&) { registrado = true; });
    return registrado;
}

} // namespace comprobacion
