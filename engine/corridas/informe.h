#pragma once

// What a run tells its caller as it goes: each table's outcome, its own
// lines, its progress. Called on the run's thread, one event at a time, each
// before the run goes on. An exception out of tabla() is reported as that
// table's error and the loop goes on; out of any other event it ends the run.

#include "engine/resultado_tabla.h"
#include "engine/verificacion.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace corridas {

// The copy passes whose tables a result line names: the word after
// "Registros" and what the summary counts follow from it.
enum class Pase {
    Importacion,        // a direct update's copy, and the bridge's export pass: " importados"
    LecturaPuente,      // the bridge's read pass: " leidos"; its errors stay counted
    ExportacionPuente,  // the bridge's export pass: " importados", tables counted from 0 again
    Reparacion,         // the repair's copy into the scratch database and back: " importados"
};

// How a run that did not fail ended.
enum class Fin { Terminada, Cancelada };

class Informe {
public:
    virtual ~Informe() = default;

    // A copy pass begins (before its header line).
    virtual void pase(Pase p) = 0;
    // One table of a table loop, once its copy ended.
    virtual void tabla(const ResultadoTabla& r) = 0;
    // A step that failed and was reported instead of ending the run (a table's
    // own side failure, "Recuperando tickets", "ActualizarBaseDatos"...).
    virtual void error(const QString& paso, const QString& descripcion) = 0;
    // A line of the procedure itself: a header ("Importando datos ..."), a
    // step's outcome ("Recuperendo contadores", "OK"). An empty detail is a plain line.
    virtual void linea(const QString& nombre, const QString& detalle) = 0;
    // The engine's progress text (the repair's "Copiando datos desde A a B").
    virtual void info(const QString& texto) = 0;
    // A warning for the result box that is no table's outcome.
    virtual void aviso(const QString& texto) = 0;
    // The till identity's stamp on servidor: -1 failed, 0 not set, else set.
    virtual void configuracion(const QString& servidor, int32_t resultado) = 0;
    // How the counter recovery left each counter table, for the summary's end.
    virtual void contadores(const QStringList& lineas) = 0;
    // The run's end, when it did not fail: its summary follows. estado holds
    // the repair's lines on where each database was left (empty for updates).
    virtual void fin(Fin f, const QStringList& estado) = 0;
    // After an import's copy pass: its copied tables held against their source.
    virtual void verificacion(const verificacion::Resultado& v) { (void)v; }

    // Not for the result box.
    // Before each table of a table loop: table n of total.
    virtual void progreso(const QString& tabla, int n, int total) { (void)tabla, (void)n, (void)total; }
    // A step without tables begins ("Recuperando contadores").
    virtual void paso(const QString& texto) { (void)texto; }
    // A connection being opened ("Conectando con TPV02..."); an empty text once the attempt is over.
    virtual void conectando(const QString& texto) { (void)texto; }
    // For the run's header: how each server's session was encrypted, each login sent in clear.
    virtual void cifrado(const QStringList& lineas) { (void)lineas; }
};

} // namespace corridas
