#include "json.h"

#include <QJsonArray>

namespace comprobacion {

namespace {

QJsonValue numero(const std::optional<int64_t>& n) { return n ? QJsonValue(qint64(*n)) : QJsonValue(); }
QJsonValue numero(const std::optional<double>& n) { return n ? QJsonValue(*n) : QJsonValue(); }
QJsonArray textos(const QStringList& l) { return QJsonArray::fromStringList(l); }

QJsonObject json(const ColumnaDistinta& c)
{
    return {{"nombre", c.nombre},         {"tipoOrigen", c.tipoOrigen},         {"tipoDestino", c.tipoDestino},
            {"masEstrecha", c.masEstrecha}, {"mayorValor", numero(c.mayorValor)}, {"noCabe", c.noCabe}};
}

QJsonObject json(const Tabla& t)
{
    QJsonArray distintas;
    for (const ColumnaDistinta& c : t.distintas) distintas << json(c);
    return {{"nombre", t.nombre},
            {"filasOrigen", numero(t.filasOrigen)},
            {"filasDestino", numero(t.filasDestino)},
            {"seCreara", t.seCreara},
            {"faltanEnOrigen", textos(t.faltanEnOrigen)},
            {"faltanEnDestino", textos(t.faltanEnDestino)},
            {"distintas", distintas},
            {"omitidas", textos(t.omitidas)},
            {"referenciadaPor", textos(t.referenciadaPor)},
            {"conDelete", t.conDelete},
            {"identidad", t.identidad},
            {"fallara", t.fallara()},
            {"fallos", textos(t.fallos)},
            {"avisos", textos(t.avisos)}};
}

QJsonObject json(const Tramo& t)
{
    QJsonArray tablas;
    for (const Tabla& x : t.tablas) tablas << json(x);
    return {{"nombre", t.nombre},
            {"srvOrigen", t.srvOrigen},
            {"dbOrigen", t.dbOrigen},
            {"leidoDe", t.leidoDe},
            {"srvDestino", t.srvDestino},
            {"dbDestino", t.dbDestino},
            {"baseDestinoExiste", t.baseDestinoExiste},
            {"seEliminaraBase", t.seEliminaraBase},
            {"seCrearaBase", t.seCrearaBase},
            {"servidorVinculado", t.servidorVinculado},
            {"vinculoRegistrado", t.vinculoRegistrado},
            {"idaYVueltaMs", numero(t.idaYVueltaMs)},
            {"estimacionSegundos", numero(t.estimacionSegundos)},
            {"idasYVueltasEstimadas", t.idasYVueltasEstimadas},
            {"filasEstimadas", qint64(t.filasEstimadas)},
            {"tablas", tablas},
            {"soloEnDestino", textos(t.soloEnDestino)},
            {"errores", textos(t.errores)},
            {"fallaran", t.fallaran()}};
}

} // namespace

QJsonObject json(const Resultado& r)
{
    QJsonArray tramos;
    for (const Tramo& t : r.tramos) tramos << json(t);
    return {{"tramos", tramos}, {"fallaran", r.fallaran()}, {"conErrores", r.conErrores()}};
}

} // namespace comprobacion
