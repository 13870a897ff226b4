#pragma once

// A run of the update window on its worker: what the window showed when the
// run began, the engine of the pass going on, and the way back to the window.

#include "frmactualizarcaja.h"

#include "engine/clsdbvexamoda.h"
#include "windows/trabajo.h"

#include <QPointer>

#include <array>
#include <functional>
#include <optional>

struct frmActualizarCaja::Corrida {
    std::shared_ptr<ventanas::Trabajo> trabajo;
    QPointer<frmActualizarCaja> ventana;  // read on the window's thread only

    std::array<bool, 7> opciones{};
    std::optional<clsTPV> origen, destino;
    QString dbOrigen, dbDestino, servidor, snp, pathVexaDBUPDATE, dbCentral;
    bool esVexaMODA = false;
    std::shared_ptr<platform::empresa::cEmpresa> empresa;

    std::unique_ptr<clsDBVexaMODA> motor;
    QStringList lineasContadores;  // of the till's counter recovery, for the summary's end
    std::unique_ptr<ventanas::OyenteVentana> oyente;

    void ejecutar();
    void ImportacionDirecta();
    void ImportacionPuente();
    void NuevoMotor(const QString& sufijo, bool contarDeNuevo);
    void SoltarMotor();
    clsTPV TPVOrigen() const;
    clsTPV TPVDestino() const;
    bool Opcion(int i) const { return opciones[size_t(i)]; }
    // f(window) on the window's thread while the worker waits; nothing once the window is gone.
    void enVentana(const std::function<void(frmActualizarCaja&)>& f);
    void EscribirResultado(const QString& nombre, const QString& detalle);
    // The step the progress panel shows until the next table.
    void Paso(const QString& paso)
    {
        enVentana([&](frmActualizarCaja& w) {
            if (w.mPanel) w.mPanel->paso(paso);
        });
    }
    // The line of the till identity stamp: ERROR (-1), No Configurado (0) or Configurado.
    void EscribirConfiguracion(int32_t lngResultado);
    // The summary, ended by the counters' lines.
    void EscribirResumen();
};
