#include "clsdbvexamoda.h"

#include "errores.h"

#include "nombres.h"
#include "platform/db/recordset.h"

#include <exception>

using namespace nombres;
using platform::db::Recordset;

platform::Variant clsDBVexaMODA::Importar()
{
    try {
        ComprobarBasesDatos();
        if (!ruta().conDestino) {
            if (mbCrearBDDestino || mbEliminarBDDestino) CrearDBDestino();
            ruta().conDestino = GetConnection(ruta().srvDestino, ruta().dbDestino);
        }
        ComprobarCancelacion();
        ImportarTablas();
        InformarClavesDesactivadas();
        // A connection lost under the last table is already closed.
        if (ruta().conDestino->State() == platform::db::adStateOpen) ruta().conDestino->Close();
    } catch (const platform::Error& e) {
        if (ruta().conDestino && ruta().conDestino->State() == platform::db::adStateOpen) ruta().conDestino->Close();
        throw e.tagged(QStringLiteral("[Importar] "));
    }
    return platform::Variant();
}

// Run before anything reaches a server: an unnamed source is the login's
// default database, whose tables the run would copy, and an unnamed target
// gets statements such as "CREATE DATABASE " that fail one after another.
void clsDBVexaMODA::ComprobarBasesDatos() const
{
    if (ruta().dbOrigen.trimmed().isEmpty())
        throw platform::Error(motor::errores::kFaltaBaseDatos, QStringLiteral("No se ha indicado la base de datos de origen."));
    if (ruta().dbDestino.trimmed().isEmpty())
        throw platform::Error(motor::errores::kFaltaBaseDatos, QStringLiteral("No se ha indicado la base de datos de destino."));
}

void clsDBVexaMODA::ImportarTablas() { CopiarTablas(ConsultaTablasImportar(), false); }

QString clsDBVexaMODA::ConsultaTablasImportar() const
{
    return QStringLiteral("SELECT Table_Name FROM Information_Schema.Tables") + QStringLiteral(" WHERE NOT Table_Name like 'TPV%%'") +
           QStringLiteral(" AND NOT Table_Name IN (") + TablasExcluidas() + QStringLiteral(")") +
           QStringLiteral(" AND NOT Table_Name like 'SYS%%'") + QStringLiteral(" AND NOT Table_Name like '[_]%'");
}

// A rescue copies every base table, whatever its name or schema: the
// exclusions serve only to build one till from another.
void clsDBVexaMODA::ImportarTodasTablas() { CopiarTablas(ConsultaTodasTablas(), true); }

QString clsDBVexaMODA::ConsultaTodasTablas() const
{
    return QStringLiteral("SELECT TABLE_SCHEMA, TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_TYPE = 'BASE TABLE'"
                          " ORDER BY TABLE_SCHEMA, TABLE_NAME");
}

QString clsDBVexaMODA::TablaListada::mostrado() const
{
    return esquema.isEmpty() || esquema == QStringLiteral("dbo") ? nombre : esquema + QLatin1Char('.') + nombre;
}

// Every base table of the database a connection is in, with its schema.
QList<clsDBVexaMODA::TablaListada> clsDBVexaMODA::TablasBase(platform::db::Connection& conexion)
{
    QList<TablaListada> tablas;
    Recordset rs;
    rs.Open(ConsultaTodasTablas(), conexion, platform::db::adOpenForwardOnly, platform::db::adLockOptimistic,
            platform::db::adOptionUnspecified);
    while (!rs.Eof()) {
        tablas.append({rs.Fields(0).Value.toString(), rs.Fields(1).Value.toString()});
        rs.MoveNext();
    }
    rs.Close();
    return tablas;
}

QList<clsDBVexaMODA::TablaListada> clsDBVexaMODA::ListarTablas(platform::db::Connection& origen, const QString& consulta,
                                                               bool conEsquema) const
{
    QList<TablaListada> listadas;
    Recordset rs;
    rs.Open(consulta, origen, platform::db::adOpenForwardOnly, platform::db::adLockOptimistic, platform::db::adOptionUnspecified);
    while (!rs.Eof()) {
        TablaListada t{conEsquema ? rs.Fields(QStringLiteral("table_schema")).Value.toString() : QString(),
                       rs.Fields(QStringLiteral("table_name")).Value.toString()};
        if (!mTablasOmitidas.contains(t.mostrado(), Qt::CaseInsensitive)) listadas << t;
        rs.MoveNext();
    }
    rs.Close();
    return listadas;
}

// The schemas the tables need in the target, made where missing. On 2000 a
// table's schema is its owner, a database user: the source's user is made in
// the target for the same login, or as a role when it has none (a role, or a
// user whose login is gone). A schema or owner that cannot be made fails its
// tables' copies, and the comparison after them keeps the source.
void clsDBVexaMODA::CrearEsquemas(const QList<TablaListada>& tablas)
{
    QStringList esquemas;
    for (const TablaListada& t : tablas)
        if (t.esquema != QStringLiteral("dbo") && !esquemas.contains(t.esquema)) esquemas << t.esquema;
    if (esquemas.isEmpty()) return;
    try {
        auto conexion = ConexionDestino();
        const bool es2000 = ObtenerVersionServidor(*conexion) == QStringLiteral("2000");
        for (const QString& esquema : esquemas) {
            // CREATE SCHEMA must stand alone in its batch.
            const QString sql =
                es2000 ? QStringLiteral("IF USER_ID(N'%1') IS NULL\r\nBEGIN\r\nDECLARE @login sysname\r\n"
                                        "SELECT @login = SUSER_SNAME(sid) FROM [%2].dbo.sysusers WHERE name = N'%1' AND issqlrole = 0\r\n"
                                        "IF @login IS NULL EXEC sp_addrole N'%1' ELSE EXEC sp_grantdbaccess @login, N'%1'\r\nEND")
                             .arg(comillas(esquema), corchetes(ruta().dbOrigen))
                       : QStringLiteral("IF SCHEMA_ID(N'%1') IS NULL EXEC (N'CREATE SCHEMA %2')")
                             .arg(comillas(esquema), comillas(QLatin1Char('[') + corchetes(esquema) + QLatin1Char(']')));
            try {
                conexion->Execute(sql, nullptr, platform::db::adOptionUnspecified);
            } catch (const platform::Error& e) {
                avisarError(QStringLiteral("Esquema ") + esquema, e.description());
            }
        }
    } catch (const platform::Error& e) {
        avisarError(QStringLiteral("Esquemas"), e.description());
    }
}

// The loop both table selections share: link the source, list its tables,
// copy each one. A source that cannot be read raises, so that no run looks
// successful with nothing copied.
void clsDBVexaMODA::CopiarTablas(const QString& consulta, bool conEsquema)
{
    mTablasCreadas.clear();
    mSinDefinicion.clear();
    try {
        VincularServidor(ruta().srvOrigen);
    } catch (const platform::Error&) {
        // Each copy that then cannot reach the source fails on its own.
    }
    ComprobarCancelacion();
    QList<TablaListada> listadas;
    {
        auto origen = GetConnection(ruta().srvOrigen, ruta().dbOrigen);
        listadas = ListarTablas(*origen, consulta, conEsquema);
        origen->Close();
    }
    ComprobarCancelacion();
    if (conEsquema) CrearEsquemas(listadas);
    QStringList tablas;
    for (const TablaListada& t : listadas) tablas << t.nombre;
    QList<ResultadoTabla> copiadas;
    struct Verificando {
        bool& b;
        Verificando(bool& b, bool v) : b(b) { b = v; }
        ~Verificando() { b = false; }
    } verificando(mbVerificandoCopia, !conEsquema);
    EnBucleDeTablas(tablas, [&] {
        int n = 0;
        for (const TablaListada& listada : listadas) {
            const QString tabla = listada.mostrado();
            // No table starts once the run was asked to stop; the keys are restored below.
            ComprobarCancelacion();
            avisarProgreso(tabla, ++n, int(tablas.size()));
            const ResultadoTabla r = ImportarTabla(listada.nombre, QString(), QString(), QString(), listada.esquema);
            if (!r.fallida()) copiadas << r;
            avisarTabla(r);
        }
        CrearClavesExternas(tablas);
    });
    // An import ends with its copied tables held against the source; the repair compares its own.
    if (!conEsquema) {
        mVerificacion = VerificarCopia(copiadas);
        avisarVerificacion(mVerificacion);
    }
}

// A table loop on the target: its catalog read and the foreign keys that point
// at the loop's tables switched off before it, the keys switched on again and
// the catalog let go after it, also when it raises.
void clsDBVexaMODA::EnBucleDeTablas(const QStringList& tablas, const std::function<void()>& bucle, bool soloSusTablas)
{
    CargarCatalogo(soloSusTablas ? tablas : QStringList());
    PrepararClaves(tablas, soloSusTablas);
    try {
        bucle();
    } catch (...) {
        RestaurarClaves();
        mCatalogo.reset();
        throw;
    }
    RestaurarClaves();
    mCatalogo.reset();
}

QString clsDBVexaMODA::TablasExcluidas() const
{
    return QStringLiteral("'Agentes','Tarjetas','Vales','Empresas','Empresas_Ejercicios','Igic_Tipos','Empresas_Parametros'") +
           QStringLiteral(" ,'Empresas_Parametros_Valores','Empresas_ParametrosGrp','Empresas_ParametrosVListas',"
                          "'RecargaMoviles_Operadoras','RecargaMoviles_Articulos'") +
           QStringLiteral(" ,'Almacenes','Datafonos','Arqueos_ParamContabilidad_Ingresos','Tarjetas','Articulos_TRegalo',"
                          " 'Reservas_Lineas','Reservas_Historico','Contador_Vales'") +
           QStringLiteral(", 'Regularizaciones_Almacen','Regularizaciones_Almacen_Lineas'");
}
