// A counter table whose batch's answer was lost: what it holds, asked on the
// server instead of guessed. The batch is one transaction, so the table holds
// either its rows of before or those the central server had: the first are
// known from their count and checksum read before the recovery, the second
// are read again from the central server and looked for in the table.

#include "clsdbvexamoda.h"

#include "errores.h"
#include "explicacion.h"
#include "nombres.h"
#include "platform/db/recordset.h"

#include <optional>

using motor::conPunto;
using namespace nombres;

namespace {

QString huella(const QString& tabla, const QStringList& columnas)
{
    return QStringLiteral("(SELECT COUNT(*) FROM %1), (SELECT CHECKSUM_AGG(BINARY_CHECKSUM(%2)) FROM %1)")
        .arg(tabla, columnas.join(QStringLiteral(", ")));
}

} // namespace

void clsDBVexaMODA::LeerHuellasContadores()
{
    mHuellasContadores.clear();
    QStringList huellas;
    for (const QString& t : mContadoresPresentes)
        huellas << huella(suelto(ruta().dbDestino) + QStringLiteral(".dbo.") + suelto(t), ColumnasContador(t));
    if (huellas.isEmpty()) return;
    try {
        auto rs = ConexionDestino()->Execute(QStringLiteral("SELECT ") + huellas.join(QStringLiteral(", ")), nullptr,
                                             platform::db::adOptionUnspecified);
        for (int i = 0; i < mContadoresPresentes.size(); ++i)
            mHuellasContadores[mContadoresPresentes[i].toLower()] = {int32_t(rs->Fields(2 * i).Value.toLong()),
                                                                     rs->Fields(2 * i + 1).Value};
        rs->Close();
    } catch (const platform::Error& e) {
        if (e.number() == motor::errores::kCanceladoPorUsuario) throw;
        // Each counter table's own batch says what is wrong with it; without
        // these, a lost answer can only be checked against the central server.
        mHuellasContadores.clear();
    }
}

clsDBVexaMODA::ResultadoContador clsDBVexaMODA::ComprobarContador(const QString& tabla, const ReemplazoContador& reemplazo,
                                                                  const platform::Error& e)
{
    ResultadoContador r;
    r.tabla = tabla;
    const QString perdida = conPunto(motor::conExplicacion(e)) + QStringLiteral(" Se perdió la respuesta del servidor; ");
    const QString destino = suelto(ruta().dbDestino) + QStringLiteral(".dbo.") + tabla;
    // A table created by this recovery was empty before it.
    std::optional<HuellaContador> antes;
    if (!ContadorPresente(tabla))
        antes = HuellaContador{};
    else if (mHuellasContadores.contains(tabla.toLower()))
        antes = mHuellasContadores.value(tabla.toLower());
    std::optional<int32_t> filas;
    try {
        const std::shared_ptr<platform::db::Connection> conexion = ConexionDestinoTrasCorte();
        auto ejecutar = [&](const QString& sql) { return conexion->Execute(sql, nullptr, platform::db::adOptionUnspecified); };
        // The central server's rows as they are now, in the session's own #CopiaTabla.
        ejecutar(reemplazo.lectura);
        QString iguales;
        const QStringList columnas = ColumnasContador(tabla);
        for (const QString& c : columnas)
            iguales += (iguales.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + QStringLiteral("t.%1 = c.%1").arg(c);
        auto rs = ejecutar(QStringLiteral("SELECT (SELECT COUNT(*) FROM #CopiaTabla), (SELECT COUNT(*) FROM #CopiaTabla c WHERE NOT "
                                          "EXISTS (SELECT * FROM %1 t%2)), ")
                               .arg(destino, iguales) +
                           huella(destino, columnas));
        const int32_t delServidor = rs->Fields(0).Value.toLong();
        const int32_t faltan = rs->Fields(1).Value.toLong();
        const HuellaContador ahora{int32_t(rs->Fields(2).Value.toLong()), rs->Fields(3).Value};
        rs->Close();
        filas = ahora.filas;
        try {
            ejecutar(QStringLiteral("DROP TABLE #CopiaTabla"));
        } catch (const platform::Error&) {
            // The session's own table goes with the session.
        }
        const QString tiene = QStringLiteral("tiene ") + QString::number(ahora.filas) + QStringLiteral(" filas");
        if (faltan == 0) {
            r.estado = delServidor > 0 ? ResultadoContador::Recuperado : ResultadoContador::SinDatos;
            RegistrarFallo(perdida + QStringLiteral("la tabla ") + tabla + QStringLiteral(" tiene las ") +
                           QString::number(delServidor) + QStringLiteral(" filas del servidor central (") + tiene +
                           QStringLiteral(")."));
        } else if (antes && ahora == *antes) {
            r.motivo = perdida + QStringLiteral("la tabla conserva sus filas. Comprobado: ") + tiene +
                       QStringLiteral(", y coinciden sus filas y CHECKSUM_AGG(BINARY_CHECKSUM(") + columnas.join(QStringLiteral(", ")) +
                       QStringLiteral(")) de antes.");
        } else {
            r.motivo = perdida + QStringLiteral("no se ha podido saber si la tabla tiene las filas del servidor central: ") +
                       tiene + QStringLiteral(".");
        }
    } catch (const platform::Error& x) {
        r.motivo = perdida + QStringLiteral("no se ha podido saber si la tabla tiene las filas del servidor central: ") +
                   (filas ? QStringLiteral("tiene ") + QString::number(*filas) + QStringLiteral(" filas; ")
                          : QStringLiteral("no se pudieron contar sus filas; ")) +
                   x.description();
    }
    return r;
}
