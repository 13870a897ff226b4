#pragma once

// The steps of one update, shared by its direct and bridge forms (directa.cpp, puente.cpp).

#include "actualizacion.h"
#include "motor_corrida.h"
#include "opciones.h"
#include "preguntas.h"

#include "platform/error.h"
#include "platform/ui/ui.h"

#include <optional>

namespace corridas {

struct PasosActualizacion {
    PasosActualizacion(const OpcionesActualizacion& opciones, const ContextoCorrida& c, Informe& i)
        : o(opciones), contexto(c), informe(i)
    {
    }
    const OpcionesActualizacion& o;
    const ContextoCorrida& contexto;
    Informe& informe;
    std::optional<MotorCorrida> motor;  // the pass going on
    bool lineaContadoresOK = true;      // "Recuperendo contadores" "OK" after a recovery that went through

    void Directa();
    void Puente();

    clsTPV Origen() const;
    clsTPV Destino() const;
    static platform::Error fueraDeIntervalo();
    void nuevoMotor(Pase p);
    void soltar();
    void comprobar() const { comprobarCancelacion(contexto); }
    // The counters, the schema updater and its wait, the tickets: each a step after the copy.
    void Contadores(const QString& servidor);
    void Esquema(const QString& texto, const QString& titulo);
    void Tickets(const QString& servidor, const QString& detalle);
};

} // namespace corridas
