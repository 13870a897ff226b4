#include "clsdbvexamoda.h"

#include "errores.h"

#include "platform/db/recordset.h"

platform::Variant clsDBVexaMODA::RecuperarTickets(const QString&, int16_t Almacen, int16_t NoCaja)
{
    platform::Variant resultado;
    QString actual;
    try {
        int16_t empresa = 1;
        if (!mcEmpresa)
            avisarError(QStringLiteral("Recuperando tickets"), QStringLiteral("clsEmpresa is Nothing (Establecido Cod_Empresa a 1)"));
        else
            empresa = mcEmpresa->Cod_Empresa;
        // The copies below open a fresh connection to the target.
        ruta().conDestino.reset();

        // A till never linked to the central server could not read any ticket table.
        try {
            VincularServidor(ruta().servidorCentral.isEmpty() ? ruta().srvOrigen : ruta().servidorCentral);
        } catch (const platform::Error&) {
        }

        const QString resto = QStringLiteral(" AND Cod_Almacen =") + QString::number(Almacen) + QStringLiteral(" AND Caja =") +
                              QString::number(NoCaja) + QStringLiteral(" AND Fecha >=getDate()-7");
        const QString filtroA = QStringLiteral(" WHERE Cod_Empresa = ") + QString::number(empresa) + resto;
        const QString filtroB = QStringLiteral(" WHERE Cod_Empresa = 1") + resto;
        const std::pair<const char*, const QString*> tablas[] = {
            {"TPV_Cajero_Est", &filtroA},         {"TPV_Tickets", &filtroA},           {"TPV_Tickets_Lineas", &filtroA},
            {"TPV_Tickets_Datafonos", &filtroA},  {"TPV_Tickets_Empleados", &filtroA}, {"TPV_Tickets_Factura", &filtroA},
            {"TPV_Tickets_Fidelizacion", &filtroA}, {"TPV_Tickets_Tarjeta", &filtroB}, {"TPV_Tickets_TelePago", &filtroB},
        };
        QStringList nombres;
        for (const auto& entrada : tablas) nombres << QString::fromLatin1(entrada.first);
        // Nine tables of a database that may hold thousands: only theirs are read from its catalog.
        EnBucleDeTablas(
            nombres,
            [&] {
                for (const auto& [tabla, filtro] : tablas) {
                    ComprobarCancelacion();
                    actual = QString::fromLatin1(tabla);
                    const ResultadoTabla r = ImportarTabla(actual, ruta().servidorCentral, BaseDatosCentral(), *filtro);
                    if (r.fallida()) avisarError(r.etiquetaError, r.error);
                }
            },
            true);
    } catch (const platform::Error& e) {
        if (e.number() == motor::errores::kCanceladoPorUsuario) throw;
        resultado = platform::Variant(false);
        avisarError(QStringLiteral("Recuperando tickets ") + actual, e.description());
    }
    return resultado;
}
