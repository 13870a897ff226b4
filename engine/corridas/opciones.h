#pragma once

// What a run is asked to do, named: the update window's options and the
// repair window's fields, as a caller without windows gives them too.

#include "aplicacion.h"
#include "util/clstpv.h"

#include <QString>

#include <memory>
#include <optional>

namespace platform::empresa {
class cEmpresa;
}

namespace corridas {

// How the update reaches the target: straight from the source till, or
// through the bridge database "TPV_Brige" on the central server.
enum class Modo { Directa, Puente };

struct OpcionesActualizacion {
    Modo modo = Modo::Directa;
    // The source and target tills; none raises "Subíndice fuera del intervalo" where the run needs it.
    std::optional<clsTPV> origen, destino;
    QString dbOrigen, dbDestino;
    // The central server's own name ("Server Name" of the central connection):
    // the bridge's server, and where counters and tickets are read.
    QString servidorCentral;
    bool recuperarContadores = false;  // "Recuperar contadores"
    bool recuperarTickets = false;     // "Recuperar tickets"
    bool eliminarDestino = false;      // drop the target database first (asked, see textos.h)
    bool crearDestino = false;         // create the target database when missing
    bool actualizarEsquema = false;    // start the schema updater and wait for it
    bool verificarDatos = false;       // "Verificar datos": each copied table's checksum compared with the source's
    QString snp;                       // the updater's snapshot file, e.g. "VexaPOS.snp"
    QString rutaActualizador;          // the updater's Windows path
    std::shared_ptr<platform::empresa::cEmpresa> empresa;
};

struct OpcionesReparacion {
    QString host;       // the SQL Server instance
    QString baseDatos;  // the suspect database; its scratch copy is baseDatos + "_Temp"
    Aplicacion aplicacion = Aplicacion::VexaPOS;  // VexaGest checks no counters
    // The till whose counters are checked afterwards; none writes "Contadores no verificados...".
    std::optional<clsTPV> caja;
    QString servidorCentral;  // as in OpcionesActualizacion
    QString snp;
    std::shared_ptr<platform::empresa::cEmpresa> empresa;
    bool verificarDatos = false;  // the comparisons before each drop compare each table's checksum too
};

} // namespace corridas
