#include "comprobacion.h"

namespace comprobacion {

namespace {

QString filas(const std::optional<int64_t>& n) { return n ? QString::number(*n) : QStringLiteral("?"); }

QString detalle(const Tabla& t)
{
    QStringList partes;
    if (t.fallara()) partes << QStringLiteral("FALLARÁ: ") + t.fallos.join(QStringLiteral("; "));
    partes << QStringLiteral("origen %1 filas").arg(filas(t.filasOrigen));
    partes << (t.seCreara ? QStringLiteral("se creará") : QStringLiteral("destino %1 filas").arg(filas(t.filasDestino)));
    if (!t.identidad.isEmpty()) partes << QStringLiteral("identidad ") + t.identidad;
    if (!t.omitidas.isEmpty()) partes << QStringLiteral("no se copian (calculadas o rowversion): ") + t.omitidas.join(QStringLiteral(", "));
    if (t.conDelete)
        partes << QStringLiteral("referenciada por ") + t.referenciadaPor.join(QStringLiteral(", ")) +
                      QStringLiteral(": se refresca con DELETE");
    for (const QString& a : t.avisos) partes << QStringLiteral("aviso: ") + a;
    return partes.join(QStringLiteral("; "));
}

} // namespace

QList<Linea> lineas(const Resultado& r)
{
    QList<Linea> l;
    for (const Tramo& tramo : r.tramos) {
        if (!l.isEmpty()) l.append(Linea{});
        l.append({QStringLiteral("Comprobar %1: %2.%3 --> %4.%5")
                      .arg(tramo.nombre, tramo.srvOrigen, tramo.dbOrigen, tramo.srvDestino, tramo.dbDestino),
                  {}});
        if (!tramo.leidoDe.isEmpty()) l.append({QStringLiteral("Tablas del origen leídas en ") + tramo.leidoDe, {}});
        for (const QString& e : tramo.errores) l.append({QStringLiteral("ERROR: ") + e, {}});
        l.append({QStringLiteral("Base de datos ") + tramo.dbDestino,
                  tramo.seEliminaraBase ? QStringLiteral("se eliminará y se creará vacía")
                  : tramo.seCrearaBase  ? QStringLiteral("no existe; se creará")
                  : tramo.baseDestinoExiste ? QStringLiteral("existe")
                                            : QStringLiteral("no existe")});
        l.append({QStringLiteral("Servidor vinculado ") + tramo.servidorVinculado,
                  (tramo.vinculoRegistrado ? QStringLiteral("ya registrado en ") : QStringLiteral("se registrará en ")) +
                      tramo.srvDestino});
        if (tramo.idaYVueltaMs)
            l.append({QStringLiteral("Ida y vuelta a ") + tramo.srvDestino, QString::number(*tramo.idaYVueltaMs, 'f', 2) + QStringLiteral(" ms")});
        if (tramo.estimacionSegundos)
            l.append({QStringLiteral("Tiempo estimado"), QStringLiteral("al menos %1 s (%2 idas y vueltas, %3 filas)")
                                                             .arg(QString::number(*tramo.estimacionSegundos, 'f', 2))
                                                             .arg(tramo.idasYVueltasEstimadas)
                                                             .arg(tramo.filasEstimadas)});
        for (const Tabla& t : tramo.tablas) l.append({t.nombre, detalle(t)});
        if (!tramo.soloEnDestino.isEmpty())
            l.append({QStringLiteral("Solo en el destino (no se tocan)"), tramo.soloEnDestino.join(QStringLiteral(", "))});
        l.append({QStringLiteral("Tablas: %1; fallarán: %2").arg(tramo.tablas.size()).arg(tramo.fallaran()), {}});
    }
    l.append(Linea{});
    l.append({QStringLiteral("Comprobación terminada; no se ha cambiado nada en los servidores"), {}});
    return l;
}

} // namespace comprobacion
