#pragma once

// A run of the update window on its worker: the procedure's options and
// context as the window showed them when the run began, and the way back to
// the window.

#include "frmactualizarcaja.h"

#include "engine/corridas/contexto.h"
#include "engine/corridas/opciones.h"
#include "windows/trabajo.h"

#include <QPointer>

#include <functional>

struct frmActualizarCaja::Corrida {
    std::shared_ptr<ventanas::Trabajo> trabajo;
    QPointer<frmActualizarCaja> ventana;  // read on the window's thread only
    corridas::OpcionesActualizacion opciones;
    corridas::ContextoCorrida contexto;

    void ejecutar();
    // f(window) on the window's thread while the worker waits; nothing once the window is gone.
    void enVentana(const std::function<void(frmActualizarCaja&)>& f);
};
