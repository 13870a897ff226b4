#pragma once

// What the update and the repair orders share: where result lines go, the
// answers decided from the flags, the run context, a run's outcome and its
// saved record.

#include "argumentos.h"
#include "cajas.h"
#include "salida.h"

#include "engine/corridas/contexto.h"
#include "engine/corridas/informe.h"
#include "engine/corridas/preguntas.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace platform::db {
class Cancelacion;
}
namespace corridas {
struct Ejecucion;
}

namespace cli {

struct Central;
class InformeCaja;
class Progreso;

// What every order starts with: its report's head, with the central server,
// and the tills of TPVS. Raises platform::Error when TPVS cannot be read.
struct Comienzo {
    Comienzo(const QString& orden, const Central& central);
    double segundos() const { return double(cronometro.elapsed()) / 1000.0; }

    QElapsedTimer cronometro;
    QJsonObject documento;
    std::vector<Caja> cajas;
};

// Where the result lines go: standard output, or standard error when the
// JSON report goes there; nowhere with --silencioso.
std::function<void(const QString&)> destinoLineas(const Comunes& comunes);

// The answers decided before the run: with --si every confirmation Yes and
// every retry Cancel; without it, No. The schema updater is waited for until
// its process ends or the run is stopped.
class PreguntasDeLinea final : public corridas::Preguntas {
public:
    PreguntasDeLinea(bool si, std::shared_ptr<platform::db::Cancelacion> cancelacion, Progreso& progreso);
    int preguntar(const corridas::Pregunta& pregunta) override;
    void esperarActualizador(const corridas::EsperaActualizador& espera) override;
    // The questions answered since the last call, for a till's section: each
    // "texto" (as the box would show it, where the repair's comparison is
    // said) and "respuesta" ("si", "no", "cancelar").
    QJsonArray tomarRespondidas();

private:
    QJsonArray mRespondidas;
    bool mSi;
    std::shared_ptr<platform::db::Cancelacion> mCancelacion;
    Progreso& mProgreso;
};

// The context a run of this program gets: the failure log, the answers, the stop token.
corridas::ContextoCorrida contexto(const QString& baseDatosCentral, corridas::Aplicacion aplicacion,
                                   std::shared_ptr<corridas::Preguntas> preguntas,
                                   std::shared_ptr<platform::db::Cancelacion> cancelacion);

// Without --si, the confirmations the run would ask: each on standard error,
// and the report says so. Returns kPregunta.
int rechazarSinConfirmacion(const QList<corridas::Pregunta>& preguntas, const Comunes& comunes, QJsonObject documento);

// Runs a procedure on the calling thread. A failure that ends it is written
// as the window writes it (etiqueta, "ERROR[Actualizar]:", and its
// description); one that comes of the stop request ends the run as
// cancelled instead. Returns how the run ended, nullopt when it failed.
std::optional<corridas::Fin> correr(const std::function<corridas::Fin()>& procedimiento, InformeCaja& informe,
                                    Progreso& progreso, const platform::db::Cancelacion& token, const QString& etiqueta);

// A run's outcome in the report and its exit code.
struct Desenlace {
    QString resultado;  // "hecho", "con_errores", "fallida", "cancelada"
    int codigo = kHecho;
};
Desenlace desenlaceDe(bool fallo, const InformeCaja& informe);

// Saves the run's record as the windows do and writes "Resultado guardado en
// <ruta>" (or that it could not be saved) as its last line. Returns the path, or empty.
QString guardar(corridas::Ejecucion ejecucion, InformeCaja& informe);

// The exit code of several runs: cancelled above all, then failed, then with errors.
int codigoDeVarias(const QList<int>& codigos);
// The report's name of an exit code: "hecho", "con_errores", "fallida", "cancelada".
QString nombreResultado(int codigo);

// What a till's section of the report holds of its run or check: its times,
// outcome, errors (the report's and masErrores), saved record and result lines.
void completarSeccionComun(QJsonObject& seccion, const InformeCaja& informe, const Desenlace& desenlace,
                           const QDateTime& inicio, double segundos, const QString& registro,
                           const QJsonArray& masErrores = {});
// completarSeccionComun and the run's own: "tablasImportadas", "tablas", "cifrado".
void completarSeccion(QJsonObject& seccion, const InformeCaja& informe, const Desenlace& desenlace,
                      const QDateTime& inicio, double segundos, const QString& registro,
                      const QJsonArray& masErrores = {});

// Ends the report with its end, its sections, the summary of resultados and
// codigo, and writes it when asked. Returns codigo, or kFallida when the
// report of a run done without error could not be written.
int cerrarInforme(Comienzo& comienzo, const Comunes& comunes, int codigo, const QStringList& resultados,
                  const QJsonArray& secciones);

// Several tills, one after another: each till's section and outcome, and a
// till a Ctrl-C kept from starting (its section says "sin_empezar").
struct Varias {
    QJsonArray secciones;
    QStringList resultados;
    QList<int> codigos;
    void anadir(const QJsonObject& seccion, const Desenlace& desenlace);
    void sinEmpezar(QJsonObject seccion);
};
// The line that opens each till's lines.
void abrirCaja(const std::function<void(const QString&)>& lineas, size_t indice, const Caja& caja);
// The end of several tills' runs: the summary line, the exit code of them all
// (130 after a Ctrl-C or with a till not started) and the report. Returns the code.
int cerrarVarias(Comienzo& comienzo, const Comunes& comunes, const std::function<void(const QString&)>& lineas,
                 bool interrumpida, const Varias& varias);

// The summary lines and the report's "resumen" of several runs.
QJsonObject resumen(const QStringList& resultados);
QString lineaResumen(const QJsonObject& resumen);

} // namespace cli
