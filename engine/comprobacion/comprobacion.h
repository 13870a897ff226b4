#pragma once

// What a run would meet on its route, read without changing anything: the
// value "Comprobar" gives, for the window's box, the run's record and the
// command line's JSON alike.

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace comprobacion {

// A column the copy names whose type on the target differs from the source's.
struct ColumnaDistinta {
    QString nombre;
    QString tipoOrigen, tipoDestino;  // as declared: "varchar(40)", "nvarchar(max)", "decimal(10,2)"
    bool masEstrecha = false;         // holds fewer characters, bytes or digits than the source's
    // Of a narrower text or binary column: the longest value the source holds now
    // (characters or bytes), when it was read.
    std::optional<int64_t> mayorValor;
    bool noCabe = false;  // that value does not fit: the copy fails with 8152
};

struct Tabla {
    QString nombre;                       // as the run's result lines name it
    std::optional<int64_t> filasOrigen;   // unset when they could not be counted
    std::optional<int64_t> filasDestino;  // unset when the table is missing or could not be counted
    bool seCreara = false;                // missing on the target (or the target is recreated)
    QStringList faltanEnOrigen;           // target columns the source lacks: the copy fails (207)
    QStringList faltanEnDestino;          // source columns the target lacks: not copied
    QList<ColumnaDistinta> distintas;
    QStringList omitidas;                 // computed and rowversion columns, left out of the copy
    QStringList referenciadaPor;          // the target's foreign keys that point at it ("Tabla.Clave")
    bool conDelete = false;               // refreshed with DELETE, as a key references it
    QString identidad;                    // its identity column, or empty

    // Why the copy of this table will fail, one sentence each; empty when nothing says it will.
    QStringList fallos;
    // What may go wrong or is lost without failing the copy.
    QStringList avisos;
    bool fallara() const { return !fallos.isEmpty(); }
};

// One leg of a run: a source read by a target server (the direct run has
// one, the bridge run two: the source till into the bridge, the bridge into
// the target till).
struct Tramo {
    QString nombre;                       // "Directa", "Origen -> puente", "Puente -> destino"
    QString srvOrigen, dbOrigen;          // what the target reads, through the linked server
    QString leidoDe;                      // where the check read the source's tables, when not there
    QString srvDestino, dbDestino;
    bool baseDestinoExiste = false;
    bool seEliminaraBase = false;         // the run drops and creates the target database
    bool seCrearaBase = false;            // the run creates the missing target database
    QString servidorVinculado;            // the linked server the run uses on the target server
    bool vinculoRegistrado = false;       // already registered there: the run adds nothing
    std::optional<double> idaYVueltaMs;   // the round trip to the target server, measured
    std::optional<double> estimacionSegundos;  // a floor: the round trips, and the rows at loopback speed
    int idasYVueltasEstimadas = 0;        // of the estimate
    int64_t filasEstimadas = 0;           // of the estimate
    QList<Tabla> tablas;                  // those that will fail first, then in the run's order
    QStringList soloEnDestino;            // target tables the source lacks, left untouched
    QStringList errores;                  // what the check itself could not read
    int fallaran() const;
};

struct Resultado {
    QList<Tramo> tramos;
    int fallaran() const;
    bool conErrores() const;
};

// The lines the window's box shows: a name and a detail each, as the run's
// result lines (a detail after a name padded to 50 characters), or a name alone.
struct Linea {
    QString nombre, detalle;
};
QList<Linea> lineas(const Resultado& r);

} // namespace comprobacion
