#include "clsdbvexamoda.h"

#include "errores.h"

#include "platform/db/recordset.h"

#include <exception>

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

void clsDBVexaMODA::ImportarTablas()
{
    CopiarTablas(QStringLiteral("SELECT Table_Name FROM Information_Schema.Tables") +
                 QStringLiteral(" WHERE NOT Table_Name like 'TPV%%'") + QStringLiteral(" AND NOT Table_Name IN (") +
                 TablasExcluidas() + QStringLiteral(")") + QStringLiteral(" AND NOT Table_Name like 'SYS%%'") +
                 QStringLiteral(" AND NOT Table_Name like '[_]%'"));
}

void clsDBVexaMODA::ImportarTodasTablas() { CopiarTablas(ConsultaTodasTablas()); }

QString clsDBVexaMODA::ConsultaTodasTablas() const
{
    return QStringLiteral("SELECT Table_Name FROM Information_Schema.Tables") + QStringLiteral(" WHERE NOT Table_Name like 'SYS%%'") +
           QStringLiteral(" AND NOT Table_Name like '[_]%'");
}

// The loop both table selections share: link the source, list its tables,
// copy each one. A source that cannot be read raises, so that no run looks
// successful with nothing copied.
void clsDBVexaMODA::CopiarTablas(const QString& consulta)
{
    mTablasConFallo.clear();
    mTablasCreadas.clear();
    mSinDefinicion.clear();
    try {
        VincularServidor(ruta().srvOrigen);
    } catch (const platform::Error&) {
        // Each copy that then cannot reach the source fails on its own.
    }
    ComprobarCancelacion();
    QStringList tablas;
    {
        auto origen = GetConnection(ruta().srvOrigen, ruta().dbOrigen);
        Recordset rs;
        rs.Open(consulta, *origen, platform::db::adOpenForwardOnly, platform::db::adLockOptimistic,
                platform::db::adOptionUnspecified);
        while (!rs.Eof()) {
            const QString tabla = rs.Fields(QStringLiteral("table_name")).Value.toString();
            if (!mTablasOmitidas.contains(tabla, Qt::CaseInsensitive)) tablas << tabla;
            rs.MoveNext();
        }
        rs.Close();
        origen->Close();
    }
    ComprobarCancelacion();
    EnBucleDeTablas(tablas, [&] {
        int n = 0;
        for (const QString& tabla : tablas) {
            // No table starts once the run was asked to stop; the keys are restored below.
            ComprobarCancelacion();
            avisarProgreso(tabla, ++n, int(tablas.size()));
            int32_t filas = 0;
            const int fallidasAntes = mTablasFallidas;
            try {
                filas = ImportarTabla(tabla, QString(), QString(), QString());
            } catch (const platform::Error& e) {
                ++mTablasFallidas;
                avisarError(tabla, e.description());
            }
            if (mTablasFallidas != fallidasAntes) mTablasConFallo << tabla;
            try {
                avisarAfterImport(tabla, filas);
            } catch (const platform::Error& e) {
                avisarError(tabla, e.description());
            } catch (const std::exception& e) {
                avisarError(tabla, QString::fromLocal8Bit(e.what()));
            }
        }
        CrearClavesExternas(tablas);
    });
}

// A table loop on the target: its catalog read and the foreign keys that point
// at the loop's tables switched off before it, the keys switched on again and
// the catalog let go after it, also when it raises.
void clsDBVexaMODA::EnBucleDeTablas(const QStringList& tablas, const std::function<void()>& bucle)
{
    CargarCatalogo();
    PrepararClaves(tablas);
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
