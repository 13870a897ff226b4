#pragma once

#include "bloqueo_puente.h"
#include "catalogo_destino.h"
#include "comprobacion/comprobacion.h"
#include "corridas/contexto.h"
#include "corridas/preguntas.h"
#include "resultado_tabla.h"
#include "verificacion.h"
#include "definicion_origen.h"
#include "ruta.h"
#include "platform/db/connection.h"
#include "platform/empresa/cempresa.h"
#include "platform/variant.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace platform::db {
class Cancelacion;
class Recordset;
}

class Lote;

// The database transfer engine: copies a till's tables between SQL Server
// instances, prepares target databases and links servers. A run procedure
// (corridas/) creates one per pass, gives it the run's context, sets its
// properties and calls its operations, on the run's thread; the events reach
// their handler before the operation goes on.
class clsDBVexaMODA : public QObject {
    Q_OBJECT

public:
    clsDBVexaMODA();
    ~clsDBVexaMODA() override;

    // Where the events go instead of the signals. A handler's exception comes
    // back into the operation: a table whose AfterImport failed is reported
    // through Error and the loop goes on; a failing Error handler is ignored.
    class Oyente {
    public:
        virtual ~Oyente() = default;
        virtual void AfterImport(const QString& table_name, int32_t RecordsAffected) = 0;
        virtual void Error(const QString& table_name, const QString& ErrorDescription) = 0;
        // A table of a table loop once its copy ended. By default its failure
        // goes to Error, then its rows to AfterImport, as the signals do.
        virtual void Tabla(const ResultadoTabla& r);
        virtual void ImportInfo(const QString& info) = 0;
        // Before each table of a table loop, whose whole list is known: table n of total.
        virtual void Progreso(const QString& tabla, int n, int total) = 0;
        // A connection is being opened ("Conectando con TPV02..."), for a
        // progress label; an empty text once the attempt is over.
        virtual void Paso(const QString& paso) { (void)paso; }
        // A warning for the result box that is no table's outcome.
        virtual void Aviso(const QString& /*texto*/) {}
        // After an import's table loop: its copied tables held against the source.
        virtual void Verificacion(const verificacion::Resultado& /*v*/) {}
    };
    void setOyente(Oyente* oyente) { mOyente = oyente; }

    // What the run is given by whoever started it: the central database, the
    // application, the failure log, the questions, the stop request and the clock.
    void setContexto(corridas::ContextoCorrida c) { mContexto = std::move(c); }
    const corridas::ContextoCorrida& contexto() const { return mContexto; }
    // The context's stop request: checked before each table and between a
    // copy's statements, and the statement in flight cancelled at the server.
    // A cancelled run raises motor::errores::kCanceladoPorUsuario.
    void setCancelacion(std::shared_ptr<platform::db::Cancelacion> c) { mContexto.cancelacion = std::move(c); }
    // The context's central management database and application.
    void setBaseDatosCentral(const QString& vData) { mContexto.baseDatosCentral = vData; }
    void setEsVexaMODA(bool vData)
    {
        mContexto.aplicacion = vData ? corridas::Aplicacion::VexaMODA : corridas::Aplicacion::VexaPOS;
    }

    void setCEmpresa(std::shared_ptr<platform::empresa::cEmpresa> clsEmp) { mcEmpresa = std::move(clsEmp); }

    platform::Variant Importar();
    // What Importar on this route would meet, read without changing anything
    // (reads and SET statements only), the source on a connection of its own.
    // The source's tables are read from srvLeido / dbLeido when given: the
    // bridge's second leg reads what the first leg will put in the bridge.
    comprobacion::Tramo Comprobar(const QString& srvLeido = QString(), const QString& dbLeido = QString());
    // Waits until no other bridge run holds the bridge database puente on the
    // central server servidor and takes it for this run; alEsperar is called
    // once if another run holds it. A stop request raises kCanceladoPorUsuario,
    // and the engine's time limit a time-out, with nothing changed.
    std::unique_ptr<BloqueoPuente> BloquearPuente(const QString& servidor, const QString& puente,
                                                  const std::function<void()>& alEsperar);
    void RepararBD();
    // How the last RepararBD that returned ended: whether the copy back into the
    // recreated database ran, and one line per database saying where it was left
    // and where the copy is.
    bool CopiaDeVuelta() const { return mbCopiaDeVuelta; }
    // How the ImportInfo that heads the repair's copy back begins.
    static QString TextoCopiaDeVuelta() { return QStringLiteral("Copiando datos desde "); }
    QStringList EstadoFinal() const { return mEstadoFinal; }
    // For the run's header: whether each server's session was encrypted, and
    // each linked-server login that crossed the network in clear.
    QStringList LineasCifrado() const;

    QString ServidorVexaGEST() const { return mRuta.servidorCentral; }
    void setServidorVexaGEST(const QString& vData) { mRuta.servidorCentral = vData; }
    bool CrearBDDestino() const { return mbCrearBDDestino; }
    void setCrearBDDestino(bool vData) { mbCrearBDDestino = vData; }
    // "Verificar datos": the verification after an import, and the repair's
    // comparison before each drop, compare each table's
    // CHECKSUM_AGG(BINARY_CHECKSUM(<copied columns>)) as well as its rows.
    bool VerificarDatos() const { return mbVerificarDatos; }
    void setVerificarDatos(bool vData) { mbVerificarDatos = vData; }
    // The last import's verification (empty before one).
    const verificacion::Resultado& UltimaVerificacion() const { return mVerificacion; }
    bool EliminarBDDestino() const { return mbEliminarBDDestino; }
    void setEliminarBDDestino(bool vData) { mbEliminarBDDestino = vData; }
    // False drops the target database without asking: only for a database the tool owns, never user data.
    bool ConfirmarEliminarBDDestino() const { return mbConfirmarEliminarBDDestino; }
    void setConfirmarEliminarBDDestino(bool vData) { mbConfirmarEliminarBDDestino = vData; }
    // Tables the next table loops pass over: neither copied nor reported.
    void setTablasOmitidas(const QStringList& vData) { mTablasOmitidas = vData; }
    // The tables the last table loop (and the steps after it) created by the structure copy, because the
    // source's definition could not be read or its CREATE failed: without keys, defaults or identity.
    QStringList TablasSinDefinicion() const { return mSinDefinicion; }
    // How the last counter recovery left each counter table: one line each, and a last one in
    // capitals when any was not recovered. Empty before a recovery.
    QStringList LineasContadores() const;
    QString SrvOrigen() const { return mRuta.srvOrigen; }
    void setSrvOrigen(const QString& strSrvOrigen) { mRuta.srvOrigen = strSrvOrigen; }
    QString SrvDestino() const { return mRuta.srvDestino; }
    void setSrvDestino(const QString& strSrvDestino) { mRuta.srvDestino = strSrvDestino; }
    QString DBOrigen() const { return mRuta.dbOrigen; }
    void setDBOrigen(const QString& vData) { mRuta.dbOrigen = vData; }
    QString DBDestino() const { return mRuta.dbDestino; }
    void setDBDestino(const QString& vData) { mRuta.dbDestino = vData; }
    int32_t SetTPVData(int16_t Almacen, int16_t NoCaja, bool ImportarSiempre = false);
    bool RecuperarContadoresTickets(const QString& ServerName, int16_t Almacen, int16_t NoCaja);
    bool VerificarContadoresTicket(const QString& ServerName, int16_t Almacen, int16_t NoCaja);
    platform::Variant RecuperarTickets(const QString& ServerName, int16_t Almacen, int16_t NoCaja);
    // Starts the schema updater and returns at once: its process, to wait for,
    // or none when it could not be started (reported through Error).
    std::unique_ptr<corridas::ProcesoActualizador> ActualizarBaseDatos(const QString& Path_VexaDDUPDATE);
    QString SNP_File() const { return mstrSNP_File; }
    void setSNP_File(const QString& strSNP_File) { mstrSNP_File = strSNP_File; }

signals:
    void AfterImport(const QString& table_name, int32_t RecordsAffected);
    void Error(const QString& table_name, const QString& ErrorDescription);
    void ImportInfo(const QString& info);

private:
    // The route the steps work on.
    Ruta& ruta() { return mRuta; }
    const Ruta& ruta() const { return mRuta; }

    QString BaseDatosCentral() const;
    bool EsVexaMODA() const;
    // A table's outcome: to the listener's Tabla, else as Error (when it failed) and AfterImport.
    // A listener's exception is reported as the table's Error and the loop goes on.
    void avisarTabla(const ResultadoTabla& r);
    void avisarError(const QString& tabla, const QString& descripcion);
    void avisarImportInfo(const QString& info);
    void avisarProgreso(const QString& tabla, int n, int total);
    void avisarPaso(const QString& paso);
    void avisarVerificacion(const verificacion::Resultado& v);
    bool Cancelada() const;
    // The run's failure log, and its questions (answered No without any).
    void RegistrarFallo(const QString& entrada) const;
    int Preguntar(const corridas::Pregunta& pregunta) const;
    void ComprobarCancelacion() const;  // raises kCanceladoPorUsuario once the run was asked to stop

    // Connections and server dialect.
    std::shared_ptr<platform::db::Connection> GetConnection(const QString& server, const QString& database);
    void CargarCredenciales();
    std::shared_ptr<platform::db::Connection> ConexionDestino();
    // The target's connection once it was lost: a server that dropped it may take a moment to answer again.
    std::shared_ptr<platform::db::Connection> ConexionDestinoTrasCorte();
    QString ObtenerVersionServidor(platform::db::Connection& connection);
    int32_t TiempoLimite();  // read once for the engine's life, at its first use
    void ComprobarBasesDatos() const;  // raises when a run's source or target database is not named

    // Table copy. A copy given a schema works on that schema's table on both
    // sides and looks it up there; without one, on dbo's, looked up by name.
    // Copies one table and returns how it ended; never raises, a stop request included.
    ResultadoTabla ImportarTabla(const QString& strTabla, const QString& strServidor, const QString& strBaseDatos,
                                 const QString& strFiltro, const QString& esquema = QString());
    // The columns a copy names, its identity column and those BINARY_CHECKSUM can read.
    struct ColumnasCopia {
        QString lista;
        QString identidad;  // empty: none
        QString suma;
    };
    // The copy's steps, on one table's copy as it goes (copia_tabla.cpp).
    struct AvanceCopia;
    std::unique_ptr<platform::db::Recordset> EnviarLote(AvanceCopia& a, const Lote& lote, int32_t* filas = nullptr);
    ColumnasCopia ColumnasConocidas(const QString& tabla, bool desdeCentral, const QString& esquema);
    void CrearTablaDeCopia(AvanceCopia& a, bool desdeCentral);
    void CargarTablaNueva(AvanceCopia& a);
    void RefrescarTabla(AvanceCopia& a);
    void LeerYVaciar(AvanceCopia& a, bool referenciada);
    void EsperarVacia(AvanceCopia& a);
    void Confirmar(AvanceCopia& a, bool referenciada);
    // The count (and sum of `columnas`) a copy's last batch read, from the field `primero` on.
    static void LeerCuenta(platform::db::Recordset& rs, int primero, conteo::Cuenta& cuenta, const QString& columnas);
    // What a copy that failed at `a` left: the session tidied, the table checked when the answer was lost.
    ResultadoTabla TrasFallo(const platform::Error& e, const AvanceCopia& a);
    ColumnasCopia ColumnasDe(const QString& strTabla, bool bDesdeCentral, const QString& esquema);
    QString GetSELECT(const QString& strTabla, bool& bIdentidad, bool& bDesdeCentral, const QString& esquema = QString());
    bool ExisteTabla(const QString& strTabla, const QString& esquema = QString());
    // The table's column query of a till-to-till copy, and the list of columns a copy names.
    QString ConsultaColumnas(const QString& strTabla, const QString& esquema = QString()) const;
    QString PropiedadesColumna(const QString& strTabla, const QString& esquema = QString()) const;
    static CatalogoDestino::Columna ColumnaLeida(platform::db::Recordset& rs, int primera);
    static ColumnasCopia ListaColumnas(const QList<CatalogoDestino::Columna>& columnas);
    // Every table's columns for a null name, unless `entre` names the tables.
    QString ConsultaCatalogo(const QString& tabla, const QStringList& entre = {}) const;
    // The target's catalog for a loop: every table's, or only those of `solo` when it is not empty.
    void CargarCatalogo(const QStringList& solo = {});
    int32_t FilasConfirmadas(const QString& destino);
    void ReiniciarIdentidad(const QString& destino, const QString& columna, bool copiadas, const QString& actual,
                            QString& ultimoSQL);
    struct Comprobacion {
        enum Estado { Refrescada, Conservada, Desconocida } estado = Desconocida;
        int32_t filas = 0;  // when refreshed
        QString texto;      // what was found, and what was compared
    };
    Comprobacion ComprobarTabla(const QString& destino, const QString& origen, const QString& columnasSuma, bool identidad,
                                bool xactAbort);
    // Undoes what a failed copy started; answers whether the table is known to hold its old rows.
    bool DeshacerCopia(const QString& destino, bool transaccion, bool identidad, bool xactAbort, bool temporal);

    // A table the run creates on the target: from the source's definition, or,
    // when that cannot be read or its CREATE fails, by `copiaEstructura` (none
    // when empty). True when it was created from the definition. The source's
    // definitions are those of its dbo tables: one of another schema (deDbo
    // false) gets the structure copy.
    bool CrearComoOrigen(const QString& tabla, const QString& copiaEstructura, QString& ultimoSQL, bool deDbo = true);
    const DefinicionOrigen* Definiciones();  // read once per source, at the first table created
    bool ExisteEnDestino(const QString& tabla);
    // The source's foreign keys from each table the loop created to a table of the loop.
    void CrearClavesExternas(const QStringList& tablas);

    // Foreign keys of the target that point at the tables a loop refreshes.
    struct ClaveExterna {
        QString nombre;
        QString tabla;         // the table that holds the key
        QString referenciada;  // the table it points at
        bool desactivada = false;
    };
    // A loop of a few tables among many (`soloSusTablas`) reads only their catalog and the keys that point at them.
    void EnBucleDeTablas(const QStringList& tablas, const std::function<void()>& bucle, bool soloSusTablas = false);
    void PrepararClaves(const QStringList& tablas, bool soloSusTablas = false);
    void RestaurarClaves();  // switches on, rows checked, every key PrepararClaves switched off
    bool EsReferenciada(const QString& tabla) const;
    void InformarClavesDesactivadas();
    QString tablaDestino(const QString& tabla, const QString& esquema = QString()) const;

    // Table selection.
    void ImportarTablas();
    void ImportarTodasTablas();
    // A table as a table loop lists it: its schema only in the repair's loop.
    struct TablaListada {
        QString esquema;
        QString nombre;
        QString mostrado() const;  // the name the result lines give it
    };
    void CopiarTablas(const QString& consulta, bool conEsquema);
    // The copied tables counted (and summed) on the source, on a connection of its own, against what each
    // copy's last batch read on the target.
    verificacion::Resultado VerificarCopia(const QList<ResultadoTabla>& copiadas);
    // The checksum's columns of a copy: none unless "Verificar datos" and the copy is an import's, which is verified.
    QString ColumnasVerificadas(const QString& suma) const { return mbVerificarDatos && mbVerificandoCopia ? suma : QString(); }
    QString TablasExcluidas() const;
    QString ConsultaTablasImportar() const;
    // The tables a listing query gives, less those the loops pass over.
    QList<TablaListada> ListarTablas(platform::db::Connection& origen, const QString& consulta, bool conEsquema) const;
    QString ConsultaTodasTablas() const;
    QList<TablaListada> TablasBase(platform::db::Connection& conexion);
    void CrearEsquemas(const QList<TablaListada>& tablas);

    // Target preparation and linked server.
    void CrearDBDestino();
    void VincularServidor(const QString& server);
    // Whether the target server knows that linked server: a row when it does.
    static QString ConsultaServidorVinculado(const QString& version, const QString& server);
    // A row when the server has that database.
    static QString ConsultaBaseDatos(const QString& version, const QString& baseDatos);

    // Suspect-database repair.
    struct EstadoInicial {
        QString version;          // "2000", "2005" or "2008"
        bool sospechosa = false;  // SUSPECT, RECOVERY_PENDING, or EMERGENCY from an earlier attempt
        int32_t status = 0;       // 2000: sysdatabases.status before the repair changed it
    };
    EstadoInicial ComprobarAntesDeReparar();
    void ActivarModoEmergencia();
    bool CerrarCatalogo(platform::db::Connection* master);
    QString DejarOrigen(const EstadoInicial& estado);
    void EliminarCopiaVacia();
    bool CompararCopia();
    // What the last CompararCopia that found the copy whole counted, for the
    // drop questions: "Comprobado: N tablas y M filas, las mismas en A y en B."
    QString LineaComprobacion() const;
    struct ComprobacionCopia {
        int tablas = 0;
        int64_t filas = 0;
        QString origen, destino;
        bool conSuma = false;  // the checksums were compared too
    } mComprobacion;

    // Counters. Each variant reports its own failure and answers whether it went through.
    bool RecuperarContadoresMODA(const QString& ServerName, int16_t Almacen, int16_t NoCaja);
    bool RecuperarContadoresPOS(const QString& ServerName, int16_t Almacen, int16_t NoCaja);
    bool VerificarContadoresMODA(const QString& ServerName, int16_t Almacen, int16_t NoCaja);
    bool VerificarContadoresPOS(const QString& ServerName, int16_t Almacen, int16_t NoCaja);
    void CopiarEstructura(const QString& tabla);
    QStringList TablasContador() const;
    // The run's counter tables that the target has, read in one query; each table is then created, when
    // missing, just before its own counter.
    void LeerContadoresPresentes();
    bool ContadorPresente(const QString& tabla) const { return mContadoresPresentes.contains(tabla, Qt::CaseInsensitive); }
    // identidad names the target when the insertion fills an identity column.
    int32_t ReemplazarFilas(const QString& lectura, const QString& vaciado, const QString& insercion,
                               const QString& identidad = QString());
    struct ResultadoContador {
        QString tabla;
        enum Estado { Recuperado, SinDatos, NoRecuperado } estado = NoRecuperado;
        QString motivo;
    };
    // A counter table's batch (see ReemplazarFilas).
    struct ReemplazoContador {
        QString lectura, vaciado, insercion;
    };
    // The columns a counter table's insertion fills, as the table and #CopiaTabla name them.
    QStringList ColumnasContador(const QString& tabla) const;
    // One counter table recovered on its own, created first when missing: `reemplazo` gives its batch. A failure
    // is reported with `etiqueta` and kept as the table's reason; a lost answer is checked on the server.
    void RecuperarContador(const QString& tabla, const QString& etiqueta, const std::function<ReemplazoContador()>& reemplazo);
    // Each present counter table's rows and the CHECKSUM_AGG(BINARY_CHECKSUM()) of its filled columns
    // before its batch, read in one query.
    struct HuellaContador {
        int32_t filas = 0;
        platform::Variant suma;
        bool operator==(const HuellaContador& o) const
        {
            return filas == o.filas && suma.isNull() == o.suma.isNull() && (suma.isNull() || suma.toLong() == o.suma.toLong());
        }
    };
    void LeerHuellasContadores();
    // What a counter table holds once its batch's answer was lost: asked again on the server.
    ResultadoContador ComprobarContador(const QString& tabla, const ReemplazoContador& reemplazo, const platform::Error& e);
    void Ejecutar(const QString& sql, int32_t* recordsAffected = nullptr);

    QList<ResultadoContador> mContadores;
    QStringList mContadoresPresentes;
    QMap<QString, HuellaContador> mHuellasContadores;  // by lower-case name
    std::optional<DefinicionOrigen> mDefiniciones;
    bool mDefinicionesLeidas = false;
    QString mDefinicionesDe;   // the source they were read from
    QStringList mTablasCreadas;  // from the definition, by the loop going on
    QStringList mSinDefinicion;
    QList<ClaveExterna> mClaves;  // switched off by this loop
    QStringList mClavesInformadas;  // left off by this run, and already reported
    QStringList mTablasReferenciadas;
    std::optional<CatalogoDestino> mCatalogo;  // the target's, while a table loop runs
    std::optional<int32_t> mTiempoLimite;
    // By server as named, in the order first reached: the least protected of its sessions.
    std::vector<std::pair<QString, platform::db::EstadoCifrado>> mSesiones;
    QStringList mLoginsEnClaro;
    bool mbCopiaDeVuelta = false;
    QStringList mEstadoFinal;

    Ruta mRuta;
    Oyente* mOyente = nullptr;
    corridas::ContextoCorrida mContexto;
    std::shared_ptr<platform::empresa::cEmpresa> mcEmpresa;
    bool mbCrearBDDestino = false;
    bool mbVerificarDatos = false;
    bool mbVerificandoCopia = false;  // while an import's table loop runs
    verificacion::Resultado mVerificacion;
    bool mbEliminarBDDestino = false;
    bool mbConfirmarEliminarBDDestino = true;
    QStringList mTablasOmitidas;
    QString mstrUsuarioSQL;
    QString mstrPasswordSQL;
    QString mstrSNP_File;
};
