#pragma once

// What "actualizar" and "comprobar" read from the same options: the source
// and target tills, each target's run options, the report's parts that name
// them and the saved run's head.

#include "argumentos.h"
#include "cajas.h"

#include "engine/corridas/aplicacion.h"
#include "engine/corridas/opciones.h"
#include "engine/corridas/registro.h"

#include <QDateTime>
#include <QJsonObject>

#include <vector>

namespace cli {

struct Central;

struct RutaActualizacion {
    corridas::Aplicacion aplicacion = corridas::Aplicacion::VexaPOS;
    Caja origen;
    std::vector<Caja> destinos;
    std::vector<corridas::OpcionesActualizacion> opciones;  // one per target, in its order
};

// The tills the line names, from TPVS (ErrorDeUso when one is not there or a
// target is named twice), and each target's options as the window fills
// them; rutaActualizador is the schema updater's folder, when asked.
RutaActualizacion rutaActualizacion(const ArgsActualizar& a, const Central& central, const std::vector<Caja>& cajas,
                                    const QString& rutaActualizador);

// The report's "opciones".
QJsonObject opcionesJson(const ArgsActualizar& a, const Caja& origen);

// A target's section head in the report: the till and its route.
QJsonObject seccionDestino(const Central& central, const Caja& origen, const Caja& destino,
                           const corridas::OpcionesActualizacion& o);

// The saved run's head, as the update window writes it for prefijo
// ("actualizar", "comprobar"): the route and the ticked options.
corridas::Ejecucion ejecucionDe(const Central& central, const corridas::OpcionesActualizacion& o, const QDateTime& inicio,
                                const QString& prefijo);

} // namespace cli
