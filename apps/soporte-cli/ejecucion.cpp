#include "ejecucion.h"

#include "informe_caja.h"
#include "informe_json.h"
#include "inicio.h"
#include "progreso.h"

#include "engine/corridas/registro.h"
#include "platform/db/cancelacion.h"
#include "platform/error.h"
#include "platform/sistema/sistema.h"
#include "platform/ui/ui.h"
#include "startup/modprincipal.h"

#include <utility>

namespace cli {

Comienzo::Comienzo(const QString& orden, const Central& central)
{
    cronometro.start();
    documento = cabecera(orden, platform::sistema::Now());
    documento[QStringLiteral("central")] = centralJson(central);
    cajas = leerCajas(*central.conexion);
}

std::function<void(const QString&)> destinoLineas(const Comunes& comunes)
{
    if (comunes.silencioso) return {};
    if (comunes.json == QStringLiteral("-")) return aErrores;
    return aSalida;
}

namespace {

QString textoDePregunta(const corridas::Pregunta& p)
{
    return QString(p.texto).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).trimmed();
}

} // namespace

PreguntasDeLinea::PreguntasDeLinea(bool si, std::shared_ptr<platform::db::Cancelacion> cancelacion, Progreso& progreso)
    : mSi(si), mCancelacion(std::move(cancelacion)), mProgreso(progreso)
{
}

int PreguntasDeLinea::preguntar(const corridas::Pregunta& pregunta)
{
    using namespace platform::ui;
    const int respuesta = (pregunta.botones & 7) == vbRetryCancel ? vbCancel : mSi ? vbYes : vbNo;
    mRespondidas.append(QJsonObject{
        {QStringLiteral("texto"), textoDePregunta(pregunta)},
        {QStringLiteral("respuesta"), respuesta == vbYes   ? QStringLiteral("si")
                                      : respuesta == vbNo ? QStringLiteral("no")
                                                          : QStringLiteral("cancelar")}});
    return respuesta;
}

QJsonArray PreguntasDeLinea::tomarRespondidas()
{
    return std::exchange(mRespondidas, QJsonArray());
}

void PreguntasDeLinea::esperarActualizador(const corridas::EsperaActualizador& espera)
{
    if (!espera.proceso) return;
    mProgreso.paso(QStringLiteral("Esperando al actualizador"));
    espera.proceso->esperar([c = mCancelacion] { return c && c->cancelada(); });
    mProgreso.paso(QString());
}

corridas::ContextoCorrida contexto(const QString& baseDatosCentral, corridas::Aplicacion aplicacion,
                                   std::shared_ptr<corridas::Preguntas> preguntas,
                                   std::shared_ptr<platform::db::Cancelacion> cancelacion)
{
    corridas::ContextoCorrida c;
    c.baseDatosCentral = baseDatosCentral;
    c.aplicacion = aplicacion;
    c.registrarFallo = [](const QString& entrada) {
        try {
            modPrincipal::EscribirLog(entrada);
        } catch (const platform::Error& e) {
            aErrores(QStringLiteral("soporte-cli: ") + e.description());
        }
    };
    c.preguntas = std::move(preguntas);
    c.cancelacion = std::move(cancelacion);
    c.reloj = [] { return platform::sistema::Now(); };
    return c;
}

int rechazarSinConfirmacion(const QList<corridas::Pregunta>& preguntas, const Comunes& comunes, QJsonObject documento)
{
    aErrores(QStringLiteral("soporte-cli: esta ejecución pide confirmación; no se ha cambiado nada. Con --si se "
                            "responde Sí a:"));
    QJsonArray textos;
    for (const corridas::Pregunta& p : preguntas) {
        const QString texto = textoDePregunta(p);
        aErrores(texto);
        textos.append(texto);
    }
    if (comunes.json) {
        documento[QStringLiteral("fin")] = momento(platform::sistema::Now());
        documento[QStringLiteral("preguntas")] = textos;
        documento[QStringLiteral("resultado")] = QStringLiteral("pregunta");
        documento[QStringLiteral("codigoSalida")] = int(kPregunta);
        escribirJson(*comunes.json, documento);
    }
    return kPregunta;
}

std::optional<corridas::Fin> correr(const std::function<corridas::Fin()>& procedimiento, InformeCaja& informe,
                                    Progreso& progreso, const platform::db::Cancelacion& token, const QString& etiqueta)
{
    QString descripcion;
    try {
        const corridas::Fin fin = procedimiento();
        progreso.limpiar();
        return fin;
    } catch (const platform::Error& e) {
        descripcion = e.description();
    } catch (const std::exception& e) {
        descripcion = QString::fromLocal8Bit(e.what());
    }
    progreso.limpiar();
    if (token.cancelada()) {
        if (!informe.cancelada()) informe.fin(corridas::Fin::Cancelada, {});
        return corridas::Fin::Cancelada;
    }
    informe.fallo(etiqueta, descripcion);
    return std::nullopt;
}

Desenlace desenlaceDe(bool fallo, const InformeCaja& informe)
{
    if (informe.cancelada()) return {QStringLiteral("cancelada"), kCancelada};
    if (fallo) return {QStringLiteral("fallida"), kFallida};
    if (informe.errores() > 0 || informe.tablasFallidas() > 0) return {QStringLiteral("con_errores"), kConErrores};
    return {QStringLiteral("hecho"), kHecho};
}

QString guardar(corridas::Ejecucion ejecucion, InformeCaja& informe)
{
    for (const QString& l : informe.cifrado())
        if (!ejecucion.ruta.contains(l)) ejecucion.ruta << l;
    const QString ruta = corridas::guardarEjecucion(ejecucion, informe.caja());
    informe.escribir(corridas::avisoGuardada(ruta), QString());
    return ruta;
}

int codigoDeVarias(const QList<int>& codigos)
{
    for (int c : {int(kCancelada), int(kFallida), int(kConErrores)})
        if (codigos.contains(c)) return c;
    return kHecho;
}

QString nombreResultado(int codigo)
{
    switch (codigo) {
    case kHecho: return QStringLiteral("hecho");
    case kConErrores: return QStringLiteral("con_errores");
    case kCancelada: return QStringLiteral("cancelada");
    default: return QStringLiteral("fallida");
    }
}

void completarSeccionComun(QJsonObject& seccion, const InformeCaja& informe, const Desenlace& desenlace,
                           const QDateTime& inicio, double segundos, const QString& registro, const QJsonArray& masErrores)
{
    QJsonArray errores = informe.erroresJson();
    for (const QJsonValue& e : masErrores) errores.append(e);
    seccion[QStringLiteral("inicio")] = momento(inicio);
    seccion[QStringLiteral("fin")] = momento(platform::sistema::Now());
    seccion[QStringLiteral("segundos")] = segundos;
    seccion[QStringLiteral("resultado")] = desenlace.resultado;
    seccion[QStringLiteral("codigoSalida")] = desenlace.codigo;
    seccion[QStringLiteral("errores")] = errores;
    seccion[QStringLiteral("registro")] = registro.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(registro);
    seccion[QStringLiteral("lineas")] =
        QJsonArray::fromStringList(informe.caja().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts));
}

void completarSeccion(QJsonObject& seccion, const InformeCaja& informe, const Desenlace& desenlace,
                      const QDateTime& inicio, double segundos, const QString& registro, const QJsonArray& masErrores)
{
    completarSeccionComun(seccion, informe, desenlace, inicio, segundos, registro, masErrores);
    seccion[QStringLiteral("tablasImportadas")] = informe.tablas();
    seccion[QStringLiteral("tablas")] = informe.tablasJson();
    seccion[QStringLiteral("cifrado")] = QJsonArray::fromStringList(informe.cifrado());
}

int cerrarInforme(Comienzo& comienzo, const Comunes& comunes, int codigo, const QStringList& resultados,
                  const QJsonArray& secciones)
{
    QJsonObject& documento = comienzo.documento;
    documento[QStringLiteral("fin")] = momento(platform::sistema::Now());
    documento[QStringLiteral("segundos")] = comienzo.segundos();
    documento[QStringLiteral("cajas")] = secciones;
    documento[QStringLiteral("resumen")] = resumen(resultados);
    documento[QStringLiteral("resultado")] = nombreResultado(codigo);
    documento[QStringLiteral("codigoSalida")] = codigo;
    if (comunes.json && !escribirJson(*comunes.json, documento) && codigo == kHecho) return kFallida;
    return codigo;
}

void Varias::anadir(const QJsonObject& seccion, const Desenlace& desenlace)
{
    secciones.append(seccion);
    resultados << desenlace.resultado;
    codigos << desenlace.codigo;
}

void Varias::sinEmpezar(QJsonObject seccion)
{
    seccion[QStringLiteral("resultado")] = QStringLiteral("sin_empezar");
    secciones.append(seccion);
    resultados << QStringLiteral("sin_empezar");
}

void abrirCaja(const std::function<void(const QString&)>& lineas, size_t indice, const Caja& caja)
{
    if (!lineas) return;
    if (indice > 0) lineas(QString());
    lineas(QStringLiteral("Caja %1 (%2)").arg(caja.nombre(), caja.host.trimmed()));
}

int cerrarVarias(Comienzo& comienzo, const Comunes& comunes, const std::function<void(const QString&)>& lineas,
                 bool interrumpida, const Varias& varias)
{
    if (lineas) {
        lineas(QString());
        lineas(lineaResumen(resumen(varias.resultados)));
    }
    int codigo = codigoDeVarias(varias.codigos);
    if (interrumpida || varias.resultados.contains(QStringLiteral("sin_empezar"))) codigo = kCancelada;
    return cerrarInforme(comienzo, comunes, codigo, varias.resultados, varias.secciones);
}

QJsonObject resumen(const QStringList& resultados)
{
    return {{QStringLiteral("cajas"), int(resultados.size())},
            {QStringLiteral("hechas"), int(resultados.count(QStringLiteral("hecho")))},
            {QStringLiteral("conErrores"), int(resultados.count(QStringLiteral("con_errores")))},
            {QStringLiteral("fallidas"), int(resultados.count(QStringLiteral("fallida")))},
            {QStringLiteral("canceladas"), int(resultados.count(QStringLiteral("cancelada")))},
            {QStringLiteral("sinEmpezar"), int(resultados.count(QStringLiteral("sin_empezar")))}};
}

QString lineaResumen(const QJsonObject& r)
{
    QString linea = QStringLiteral("Cajas: %1  Hechas: %2  Con errores: %3  Fallidas: %4")
                        .arg(r[QStringLiteral("cajas")].toInt())
                        .arg(r[QStringLiteral("hechas")].toInt())
                        .arg(r[QStringLiteral("conErrores")].toInt())
                        .arg(r[QStringLiteral("fallidas")].toInt());
    if (r[QStringLiteral("canceladas")].toInt() > 0 || r[QStringLiteral("sinEmpezar")].toInt() > 0)
        linea += QStringLiteral("  Canceladas: %1  Sin empezar: %2")
                     .arg(r[QStringLiteral("canceladas")].toInt())
                     .arg(r[QStringLiteral("sinEmpezar")].toInt());
    return linea;
}

} // namespace cli
