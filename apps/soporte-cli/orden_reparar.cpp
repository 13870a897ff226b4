// soporte-cli reparar: the suspect-database window's repair.

#include "cajas.h"
#include "ejecucion.h"
#include "informe_caja.h"
#include "informe_json.h"
#include "inicio.h"
#include "interrupcion.h"
#include "ordenes.h"
#include "progreso.h"

#include "engine/corridas/reparacion.h"
#include "engine/corridas/textos.h"
#include "platform/db/cancelacion.h"
#include "platform/empresa/cempresa.h"
#include "platform/error.h"
#include "platform/sistema/sistema.h"
#include "startup/modprincipal.h"
#include "engine/corridas/registro.h"

#include <optional>

namespace cli {

namespace {

// Without --aplicacion, the window's own choice: VexaMODA where the company's EsVexaMODA says so.
corridas::Aplicacion aplicacionDe(const ArgsReparar& a, const platform::empresa::cEmpresa& empresa)
{
    if (a.aplicacion) return *corridas::aplicacionDeNombre(*a.aplicacion);
    const platform::Variant esVexaMODA = empresa.Parametro(QStringLiteral("EsVexaMODA"));
    return !esVexaMODA.isNull() && esVexaMODA.toBoolean() ? corridas::Aplicacion::VexaMODA : corridas::Aplicacion::VexaPOS;
}

} // namespace

int ordenReparar(const Linea& l, const Central& central, Interrupcion& interrupcion)
{
    const ArgsReparar& a = l.reparar;
    Comienzo comienzo(QStringLiteral("reparar"), central);
    QJsonObject& documento = comienzo.documento;
    const std::vector<Caja>& cajas = comienzo.cajas;
    const std::shared_ptr<platform::empresa::cEmpresa> empresa = empresaDe(central);
    // The till on that server, whose counters are checked afterwards, as the window's list gives it.
    std::optional<Caja> caja;
    for (const Caja& c : cajas)
        if (c.host.trimmed().compare(a.servidor, Qt::CaseInsensitive) == 0) caja = c;

    const corridas::Aplicacion aplicacion = aplicacionDe(a, *empresa);
    corridas::OpcionesReparacion o;
    o.host = a.servidor;
    o.baseDatos = a.base;
    o.aplicacion = aplicacion;
    if (caja) {
        clsTPV t;
        t.setAlmacen(caja->almacen);
        t.setCodigo(caja->codigo);
        t.setHost(caja->host);
        o.caja = t;
    }
    o.servidorCentral = central.servidor;
    o.snp = corridas::snpAplicacion(aplicacion);
    o.empresa = empresa;
    o.verificarDatos = a.verificar;
    documento[QStringLiteral("opciones")] = QJsonObject{{QStringLiteral("servidor"), a.servidor},
                                                       {QStringLiteral("base"), a.base},
                                                       {QStringLiteral("aplicacion"), corridas::nombreAplicacion(aplicacion)},
                                                       {QStringLiteral("verificar"), a.verificar},
                                                       {QStringLiteral("si"), a.si}};
    if (!a.si) return rechazarSinConfirmacion(corridas::confirmacionesDe(o), l.comunes, documento);

    const auto lineas = destinoLineas(l.comunes);
    Progreso progreso(l.comunes.silencioso);
    const auto token = std::make_shared<platform::db::Cancelacion>();
    interrupcion.setAviso([](const QString& texto) { aErrores(texto); });
    interrupcion.vigilar(token);
    modPrincipal::bEsVexaMODA = aplicacion == corridas::Aplicacion::VexaMODA;
    const auto respondidas = std::make_shared<PreguntasDeLinea>(true, token, progreso);
    const corridas::ContextoCorrida ctx = contexto(central.base, aplicacion, respondidas, token);

    const QDateTime inicio = platform::sistema::Now();
    InformeCaja informe(lineas, progreso);
    const bool fallo = !correr([&] { return corridas::Reparar(o, ctx, informe); }, informe, progreso, *token,
                               QStringLiteral("ERROR[Reparar]:"));
    interrupcion.setAviso({});

    corridas::Ejecucion e;
    e.ventana = QStringLiteral("Base de datos Sospechosa");
    e.prefijo = QStringLiteral("reparar");
    e.inicio = inicio;
    e.ruta << QStringLiteral("Servidor central: ") + central.servidor << QStringLiteral("Servidor: ") + a.servidor
           << QStringLiteral("Base de datos: ") + a.base
           << QStringLiteral("Aplicación: ") + corridas::nombreAplicacion(aplicacion)
           << QStringLiteral("Programa: soporte-cli");
    const QString registro = guardar(e, informe);
    const Desenlace desenlace = desenlaceDe(fallo, informe);

    QJsonObject seccion{
        {QStringLiteral("caja"), caja ? QJsonValue(caja->nombre()) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("servidor"), a.servidor},
        {QStringLiteral("ruta"), QJsonObject{{QStringLiteral("central"), centralJson(central)},
                                             {QStringLiteral("origen"), QJsonObject{{QStringLiteral("servidor"), a.servidor},
                                                                                    {QStringLiteral("base"), a.base}}},
                                             {QStringLiteral("copia"), QJsonObject{{QStringLiteral("servidor"), a.servidor},
                                                                                   {QStringLiteral("base"), a.base + QStringLiteral("_Temp")}}}}},
    };
    completarSeccion(seccion, informe, desenlace, inicio, comienzo.segundos(), registro);
    seccion[QStringLiteral("contadores")] = informe.contadoresJson();
    seccion[QStringLiteral("estado")] = QJsonArray::fromStringList(informe.estado());
    seccion[QStringLiteral("verificacion")] = informe.verificacionJson();
    seccion[QStringLiteral("respondidas")] = respondidas->tomarRespondidas();
    return cerrarInforme(comienzo, l.comunes, desenlace.codigo, {desenlace.resultado}, QJsonArray{seccion});
}

} // namespace cli
