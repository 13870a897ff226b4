#include "cajas.h"

#include "argumentos.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/error.h"
#include "util/clsutil.h"

#include <future>

namespace cli {

std::vector<Caja> leerCajas(platform::db::Connection& central)
{
    std::vector<Caja> cajas;
    platform::db::Recordset rs;
    rs.Open(QStringLiteral("SELECT Codigo, Host, Almacen, Descripcion FROM TPVS ORDER BY Almacen, Codigo"), central,
            platform::db::adOpenForwardOnly, platform::db::adLockOptimistic);
    while (!rs.Eof()) {
        Caja c;
        c.codigo = rs.Fields(QStringLiteral("Codigo")).Value.toInteger();
        c.host = rs.Fields(QStringLiteral("Host")).Value.toString();
        c.almacen = rs.Fields(QStringLiteral("Almacen")).Value.toInteger();
        const platform::Variant descripcion = rs.Fields(QStringLiteral("Descripcion")).Value;
        c.descripcion = descripcion.isNull() ? QString() : descripcion.toString().trimmed();
        cajas.push_back(c);
        rs.MoveNext();
    }
    rs.Close();
    return cajas;
}

const Caja& resolverCaja(const std::vector<Caja>& cajas, const QString& especificacion)
{
    const QString e = especificacion.trimmed();
    bool ok = false;
    if (e.contains(u'/')) {
        bool okAlmacen = false, okCaja = false;
        const int almacen = e.section(u'/', 0, 0).trimmed().toInt(&okAlmacen);
        const int codigo = e.section(u'/', 1).trimmed().toInt(&okCaja);
        if (okAlmacen && okCaja)
            for (const Caja& c : cajas)
                if (c.almacen == almacen && c.codigo == codigo) return c;
        throw ErrorDeUso(QStringLiteral("la caja %1 no está en la tabla TPVS del servidor central").arg(e));
    }
    const int codigo = e.toInt(&ok);
    if (ok) {
        const Caja* hallada = nullptr;
        QStringList todas;
        for (const Caja& c : cajas)
            if (c.codigo == codigo) {
                hallada = &c;
                todas << c.nombre();
            }
        if (todas.size() > 1)
            throw ErrorDeUso(QStringLiteral("la caja %1 está en varios almacenes (%2): indique ALMACEN/CAJA")
                                 .arg(e, todas.join(QStringLiteral(", "))));
        if (hallada) return *hallada;
    }
    for (const Caja& c : cajas)
        if (c.host.trimmed().compare(e, Qt::CaseInsensitive) == 0) return c;
    throw ErrorDeUso(QStringLiteral("la caja %1 no está en la tabla TPVS del servidor central").arg(e));
}

std::vector<bool> responden(const std::vector<Caja>& cajas, QStringList* avisos)
{
    std::vector<std::future<std::pair<bool, QString>>> preguntas;
    for (const Caja& c : cajas)
        preguntas.push_back(std::async(std::launch::async, [host = c.host]() -> std::pair<bool, QString> {
            try {
                return {clsUtil().Ping(platform::Variant(host)), QString()};
            } catch (const platform::Error& e) {
                return {false, e.description()};
            }
        }));
    std::vector<bool> respuestas;
    for (auto& p : preguntas) {
        const auto [responde, aviso] = p.get();
        respuestas.push_back(responde);
        if (avisos && !aviso.isEmpty()) *avisos << aviso;
    }
    return respuestas;
}

QStringList textoLista(const std::vector<Caja>& cajas, const std::vector<bool>& respuestas)
{
    const auto fila = [](const QString& caja, const QString& host, const QString& descripcion, const QString& estado) {
        return QStringLiteral("%1  %2  %3  %4").arg(caja, -12).arg(host, -20).arg(descripcion, -30).arg(estado);
    };
    QStringList lineas{fila(QStringLiteral("ALMACEN/CAJA"), QStringLiteral("SERVIDOR"), QStringLiteral("DESCRIPCION"),
                            QStringLiteral("ESTADO"))};
    for (size_t i = 0; i < cajas.size(); ++i)
        lineas << fila(cajas[i].nombre(), cajas[i].host, cajas[i].descripcion,
                       respuestas[i] ? QStringLiteral("Conectada") : QStringLiteral("No Conectada")).trimmed();
    return lineas;
}

} // namespace cli
