// soporte-cli cajas: the central TPVS tills and whether each answers.

#include "cajas.h"
#include "ejecucion.h"
#include "informe_json.h"
#include "inicio.h"
#include "ordenes.h"

#include "engine/corridas/aplicacion.h"
#include "platform/sistema/sistema.h"

namespace cli {

int ordenCajas(const Linea& l, const Central& central)
{
    Comienzo comienzo(QStringLiteral("cajas"), central);
    QJsonObject& documento = comienzo.documento;
    const std::vector<Caja>& cajas = comienzo.cajas;
    QStringList avisos;
    const std::vector<bool> respuestas = responden(cajas, &avisos);
    for (const QString& aviso : avisos) aErrores(aviso);

    const auto lineas = destinoLineas(l.comunes);
    if (lineas)
        for (const QString& linea : textoLista(cajas, respuestas)) lineas(linea);

    if (l.comunes.json) {
        const QString base = l.cajas.aplicacion
                                 ? corridas::baseDatosAplicacion(*corridas::aplicacionDeNombre(*l.cajas.aplicacion))
                                 : QString();
        QJsonArray lista;
        for (size_t i = 0; i < cajas.size(); ++i) {
            QJsonObject c{{QStringLiteral("caja"), cajas[i].nombre()},
                          {QStringLiteral("almacen"), cajas[i].almacen},
                          {QStringLiteral("codigo"), cajas[i].codigo},
                          {QStringLiteral("servidor"), cajas[i].host.trimmed()},
                          {QStringLiteral("descripcion"), cajas[i].descripcion},
                          {QStringLiteral("responde"), bool(respuestas[i])}};
            if (!base.isEmpty()) c[QStringLiteral("base")] = base;
            lista.append(c);
        }
        if (l.cajas.aplicacion) documento[QStringLiteral("opciones")] = QJsonObject{{QStringLiteral("aplicacion"), *l.cajas.aplicacion}};
        documento[QStringLiteral("cajas")] = lista;
        documento[QStringLiteral("fin")] = momento(platform::sistema::Now());
        documento[QStringLiteral("segundos")] = comienzo.segundos();
        documento[QStringLiteral("resultado")] = QStringLiteral("hecho");
        documento[QStringLiteral("codigoSalida")] = int(kHecho);
        if (!escribirJson(*l.comunes.json, documento)) return kFallida;
    }
    return kHecho;
}

} // namespace cli
