#include "comparacion.h"

#include <algorithm>

namespace comprobacion {

namespace {

enum class Familia { Texto, Binario, Entero, Decimal, Otra };

Familia familia(const QString& tipo)
{
    const QString t = tipo.toLower();
    if (QStringList{"char", "varchar", "nchar", "nvarchar", "text", "ntext"}.contains(t)) return Familia::Texto;
    if (QStringList{"binary", "varbinary", "image"}.contains(t)) return Familia::Binario;
    if (QStringList{"tinyint", "smallint", "int", "bigint"}.contains(t)) return Familia::Entero;
    if (QStringList{"decimal", "numeric"}.contains(t)) return Familia::Decimal;
    return Familia::Otra;
}

// Characters or bytes a column holds; -1 without a limit short of 2 GB.
int capacidad(const ColumnaLeida& c)
{
    const QString t = c.tipo.toLower();
    if (t == QStringLiteral("text") || t == QStringLiteral("ntext") || t == QStringLiteral("image")) return -1;
    return c.longitud;
}

int rangoEntero(const QString& tipo)
{
    return int(QStringList{"tinyint", "smallint", "int", "bigint"}.indexOf(tipo.toLower()));
}

bool masEstrecha(const ColumnaLeida& o, const ColumnaLeida& d)
{
    const Familia fo = familia(o.tipo), fd = familia(d.tipo);
    if ((fo == Familia::Texto || fo == Familia::Binario) && fo == fd) {
        const int co = capacidad(o), cd = capacidad(d);
        return cd >= 0 && (co < 0 || co > cd);
    }
    if (fo == Familia::Entero && fd == Familia::Entero) return rangoEntero(d.tipo) < rangoEntero(o.tipo);
    if (fo == Familia::Decimal && fd == Familia::Decimal) return d.precision - d.escala < o.precision - o.escala;
    return false;
}

const ColumnaLeida* buscar(const QList<ColumnaLeida>& columnas, const QString& nombre)
{
    for (const ColumnaLeida& c : columnas)
        if (c.nombre.compare(nombre, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

} // namespace

Tabla compararTabla(const QString& nombre, const QList<ColumnaLeida>& origen, const std::optional<QList<ColumnaLeida>>& destino,
                    const QStringList& claves)
{
    Tabla t;
    t.nombre = nombre;
    t.seCreara = !destino;
    // The columns the copy names: the target's, or the new table's, which are the source's.
    const QList<ColumnaLeida>& copia = destino ? *destino : origen;
    for (const ColumnaLeida& c : copia) {
        if (c.identidad && t.identidad.isEmpty()) t.identidad = c.nombre;
        if (c.seOmite()) t.omitidas << c.nombre;
    }
    if (!destino) return t;

    t.referenciadaPor = claves;
    t.conDelete = !claves.isEmpty();
    for (const ColumnaLeida& d : *destino) {
        if (d.seOmite()) continue;
        const ColumnaLeida* o = buscar(origen, d.nombre);
        if (!o) {
            t.faltanEnOrigen << d.nombre;
            t.fallos << QStringLiteral("la columna %1 del destino no está en el origen (Invalid column name, 207)").arg(d.nombre);
            continue;
        }
        const bool estrecha = masEstrecha(*o, d);
        // The same type as wide or wider takes every value.
        if (!estrecha && o->tipo.compare(d.tipo, Qt::CaseInsensitive) == 0) continue;
        ColumnaDistinta c{d.nombre, o->declarada(), d.declarada(), estrecha, std::nullopt, false};
        t.distintas << c;
        if (!seMide(c, origen))
            t.avisos << (estrecha ? QStringLiteral("la columna %1 es más estrecha en el destino (%2; %3 en el origen): un valor que no "
                                                   "quepa hace fallar la copia")
                                  : QStringLiteral("la columna %1 es de otro tipo en el destino (%2; %3 en el origen): un valor que no "
                                                   "se convierta hace fallar la copia"))
                            .arg(d.nombre, c.tipoDestino, c.tipoOrigen);
    }
    for (const ColumnaLeida& o : origen)
        if (!o.seOmite() && !buscar(*destino, o.nombre)) t.faltanEnDestino << o.nombre;
    if (!t.faltanEnDestino.isEmpty())
        t.avisos << QStringLiteral("columnas del origen que el destino no tiene, y no se copian: ") +
                        t.faltanEnDestino.join(QStringLiteral(", "));
    return t;
}

bool seMide(const ColumnaDistinta& c, const QList<ColumnaLeida>& origen)
{
    const ColumnaLeida* o = buscar(origen, c.nombre);
    const Familia f = o ? familia(o->tipo) : Familia::Otra;
    return c.masEstrecha && (f == Familia::Texto || f == Familia::Binario);
}

void anotarMedida(Tabla& t, ColumnaDistinta& c, const ColumnaLeida& destino, std::optional<int64_t> mayor)
{
    c.mayorValor = mayor;
    const QString columna = QStringLiteral("la columna %1 es más estrecha en el destino (%2; %3 en el origen)")
                                .arg(c.nombre, c.tipoDestino, c.tipoOrigen);
    if (!mayor) {
        t.avisos << columna + QStringLiteral(": no se pudo medir su valor más largo; uno que no quepa hace fallar la copia (8152)");
        return;
    }
    c.noCabe = *mayor > capacidad(destino);
    if (c.noCabe)
        t.fallos << columna + QStringLiteral(" y el origen tiene un valor de %1: String or binary data would be truncated (8152)")
                                  .arg(*mayor);
    else
        t.avisos << columna + QStringLiteral(": los valores de hoy caben (el más largo, %1)").arg(*mayor);
}

void estimar(Tramo& tramo)
{
    // A run links the source, reads the target's catalog and keys and checks
    // them again at its end: about ten requests, then three batches a table,
    // whether refreshed or created.
    tramo.idasYVueltasEstimadas = 10 + 3 * int(tramo.tablas.size());
    tramo.filasEstimadas = 0;
    for (const Tabla& t : tramo.tablas) tramo.filasEstimadas += t.filasOrigen.value_or(0);
    if (!tramo.idaYVueltaMs) return;
    // The rows go from server to server, not over the workstation's line: the
    // refresh benchmark's cost a row on one machine (1.6 us on loopback) makes
    // the estimate a floor, as the box says.
    constexpr double kMsPorFila = 0.0016;
    tramo.estimacionSegundos = (tramo.idasYVueltasEstimadas * *tramo.idaYVueltaMs + double(tramo.filasEstimadas) * kMsPorFila) / 1000;
}

int Tramo::fallaran() const
{
    return int(std::count_if(tablas.begin(), tablas.end(), [](const Tabla& t) { return t.fallara(); }));
}

int Resultado::fallaran() const
{
    int n = 0;
    for (const Tramo& t : tramos) n += t.fallaran();
    return n;
}

bool Resultado::conErrores() const
{
    return std::any_of(tramos.begin(), tramos.end(), [](const Tramo& t) { return !t.errores.isEmpty(); });
}

} // namespace comprobacion
