#include "clsdbvexamoda.h"

#include "explicacion.h"
#include "errores.h"
#include "lote.h"
#include "nombres.h"
#include "platform/db/recordset.h"
#include "platform/sistema/sistema.h"

using namespace nombres;

namespace {

QString anio(const QDateTime& ahora) { return QString::number(ahora.date().year()); }

QString num(int32_t n) { return QString::number(n); }

// The central server's tables as the target server reaches them.
QString central(const QString& ServerName, const QString& baseDatos)
{
    return QStringLiteral("[") + corchetes(ServerName) + QStringLiteral("].[") + corchetes(baseDatos) +
           QStringLiteral("].dbo.");
}

} // namespace

void clsDBVexaMODA::CopiarEstructura(const QString& tabla)
{
    QString ultimoSQL;
    CrearComoOrigen(tabla,
                    QStringLiteral("SELECT * INTO ") + suelto(ruta().dbDestino) + QStringLiteral(".dbo.") + tabla + QStringLiteral(" FROM [") +
                        corchetes(ruta().srvOrigen) + QStringLiteral("].") + suelto(ruta().dbOrigen) + QStringLiteral(".dbo.") + tabla +
                        QStringLiteral(" WHERE 1=2"),
                    ultimoSQL);
}

void clsDBVexaMODA::RecuperarContador(const QString& tabla, const QString& etiqueta,
                                      const std::function<ReemplazoContador()>& reemplazo)
{
    ResultadoContador r;
    r.tabla = tabla;
    std::optional<ReemplazoContador> lote;
    try {
        if (!ContadorPresente(tabla)) CopiarEstructura(tabla);
        const ReemplazoContador l = reemplazo();
        // A connection that cannot be opened sends nothing: only a batch that went out is checked.
        ConexionDestino();
        lote = l;
        r.estado = ReemplazarFilas(lote->lectura, lote->vaciado, lote->insercion) > 0 ? ResultadoContador::Recuperado
                                                                                       : ResultadoContador::SinDatos;
    } catch (const platform::Error& e) {
        if (e.number() == motor::errores::kCanceladoPorUsuario) throw;  // a stop is the run's, not a failed counter
        // A lost connection or a time-out tells nothing of whether the COMMIT went through.
        if (lote && e.nativeError() == 0) {
            r = ComprobarContador(tabla, *lote, e);
        } else {
            r.motivo = motor::conExplicacion(e);
        }
        if (r.estado == ResultadoContador::NoRecuperado) avisarError(etiqueta, r.motivo);
    }
    mContadores << r;
}

QStringList clsDBVexaMODA::LineasContadores() const
{
    QStringList lineas;
    bool falta = false;
    for (const ResultadoContador& r : mContadores) {
        const QString nota = mSinDefinicion.contains(r.tabla, Qt::CaseInsensitive)
                                 ? QStringLiteral(" (creada sin claves ni valores por defecto)")
                                 : QString();
        if (r.estado == ResultadoContador::Recuperado) {
            lineas << QStringLiteral("Contadores recuperados: ") + r.tabla + nota;
        } else if (r.estado == ResultadoContador::SinDatos) {
            lineas << QStringLiteral("Contadores sin datos en el servidor: ") + r.tabla + nota;
        } else {
            lineas << QStringLiteral("Contadores NO recuperados: ") + r.tabla + QStringLiteral(": ") + r.motivo;
            falta = true;
        }
    }
    if (falta) lineas << QStringLiteral("ATENCION: LA CAJA NO DEBE VENDER HASTA QUE SE ESTABLEZCAN SUS CONTADORES.");
    return lineas;
}

QStringList clsDBVexaMODA::TablasContador() const
{
    return EsVexaMODA() ? QStringList{QStringLiteral("TPV_Contador_Ticket_Caja"), QStringLiteral("TPV_Control"),
                                      QStringLiteral("Contador_Vales")}
                        : QStringList{QStringLiteral("TPV_Contador_Ticket_Caja"), QStringLiteral("TPV_Control"),
                                      QStringLiteral("TPV_ControlCaja")};
}

QStringList clsDBVexaMODA::ColumnasContador(const QString& tabla) const
{
    auto lista = [](std::initializer_list<const char*> columnas) {
        QStringList l;
        for (const char* c : columnas) l << QLatin1String(c);
        return l;
    };
    const QString t = tabla.toLower();
    if (t == QLatin1String("tpv_contador_ticket_caja")) return lista({"Fecha", "Codigo"});
    if (t == QLatin1String("contador_vales")) return lista({"Cod_Ejercicio", "Codigo"});
    if (EsVexaMODA()) return lista({"Cajero", "Control"});
    if (t == QLatin1String("tpv_control")) return lista({"cod_empresa", "cod_almacen", "cod_ejercicio", "caja", "cajero", "control"});
    return lista({"cod_empresa", "cod_almacen", "cod_ejercicio", "caja", "control"});
}

void clsDBVexaMODA::LeerContadoresPresentes()
{
    mContadoresPresentes.clear();
    platform::db::Recordset rs;
    rs.Open(QStringLiteral("SELECT table_name FROM Information_Schema.Tables WHERE table_name IN (") +
                listaComillas(TablasContador()) + QLatin1Char(')'),
            *ConexionDestino(), platform::db::adOpenForwardOnly, platform::db::adLockOptimistic, platform::db::adOptionUnspecified);
    while (!rs.Eof()) {
        mContadoresPresentes << rs.Fields(0).Value.toString();
        rs.MoveNext();
    }
    rs.Close();
}

bool clsDBVexaMODA::RecuperarContadoresTickets(const QString& ServerName, int16_t Almacen, int16_t NoCaja)
{
    mContadores.clear();
    try {
        VincularServidor(ServerName);
        LeerContadoresPresentes();
        LeerHuellasContadores();
    } catch (const platform::Error& e) {
        if (e.number() == motor::errores::kCanceladoPorUsuario) throw;  // a stop is the run's, not a failed counter
        avisarError(QStringLiteral("Recuperando Contadores"), e.description());
        for (const QString& t : TablasContador()) mContadores << ResultadoContador{t, ResultadoContador::NoRecuperado, e.description()};
        return false;
    }
    // Each counter table reports its own failure; the answer says whether all went through.
    return EsVexaMODA() ? RecuperarContadoresMODA(ServerName, Almacen, NoCaja) : RecuperarContadoresPOS(ServerName, Almacen, NoCaja);
}

bool clsDBVexaMODA::VerificarContadoresTicket(const QString& ServerName, int16_t Almacen, int16_t NoCaja)
{
    try {
        VincularServidor(ServerName);
        return EsVexaMODA() ? VerificarContadoresMODA(ServerName, Almacen, NoCaja)
                                         : VerificarContadoresPOS(ServerName, Almacen, NoCaja);
    } catch (const platform::Error& e) {
        if (e.number() == motor::errores::kCanceladoPorUsuario) throw;  // a stop is the run's, not a failed counter
        avisarError(QStringLiteral("Recuperando Contadores"), e.description());
        return false;
    }
}

// One table's rows from another server (a counter table's from the central
// server, the till identity's from the source), in one batch. They are
// read first into the session's temporary table, outside any transaction:
// the tills have no distributed transaction coordinator. Then, in one
// transaction, `vaciado` takes out the till's rows that the new ones replace
// and `insercion` puts the new ones in. XACT_ABORT ends the batch at the first
// error and rolls the transaction back, so the till keeps its rows. The
// count the batch answers is its last, the insertion's: the rows the server had.
int32_t clsDBVexaMODA::ReemplazarFilas(const QString& lectura, const QString& vaciado, const QString& insercion,
                                          const QString& identidad)
{
    // A stop is honoured between counter tables, never inside one's batch.
    ComprobarCancelacion();
    const bool borrado = vaciado.startsWith(QLatin1String("DELETE"));
    Lote lote;
    lote.agregar(QStringLiteral("SET XACT_ABORT ON"), Lote::SinResultado, Lote::NoFalla)
        .agregar(lectura, Lote::ConResultado)
        .agregar(QStringLiteral("BEGIN TRAN"), Lote::SinResultado, Lote::NoFalla)
        .agregar(vaciado, borrado ? Lote::ConResultado : Lote::SinResultado);
    if (!identidad.isEmpty()) lote.agregar(QStringLiteral("SET IDENTITY_INSERT %1 ON").arg(identidad), Lote::SinResultado);
    lote.agregar(insercion, Lote::ConResultado).agregar(QStringLiteral("COMMIT TRAN"), Lote::SinResultado);
    if (!identidad.isEmpty()) lote.agregar(QStringLiteral("SET IDENTITY_INSERT %1 OFF").arg(identidad), Lote::SinResultado);
    lote.agregar(QStringLiteral("SET XACT_ABORT OFF"), Lote::SinResultado, Lote::NoFalla)
        .agregar(QStringLiteral("DROP TABLE #CopiaTabla"), Lote::SinResultado);
    int32_t insertadas = 0;
    try {
        Ejecutar(lote.texto(), &insertadas);
    } catch (const platform::Error& e) {
        // However far the batch went, the session is left as it was before it.
        DeshacerCopia(identidad, true, !identidad.isEmpty(), true, true);
        RegistrarFallo(QStringLiteral("Ultimo SQL Lanzado: \r\n") + lote.sentenciaFallida(e));
        throw;
    }
    return insertadas;
}

bool clsDBVexaMODA::RecuperarContadoresMODA(const QString& ServerName, int16_t Almacen, int16_t NoCaja)
{
    const QString etiqueta = QStringLiteral("Recuperando Contadores MODA ") + QStringLiteral("0");
    const QString destino = suelto(ruta().dbDestino) + QStringLiteral(".dbo.");
    // The year is read once, so that a recovery across midnight of 31 December writes one year throughout.
    const QString ejercicio = anio(mContexto.ahora());
    // Each counter table on its own: a missing one is created before its own
    // rows, and one that fails leaves the others to go on. The year's ticket
    // counter and each cashier's control replace the ones a recovery brought
    // before, so that running it again adds nothing.
    RecuperarContador(QStringLiteral("TPV_Contador_Ticket_Caja"), etiqueta, [&] {
        return ReemplazoContador{QStringLiteral("SELECT '01/01/") + ejercicio + QStringLiteral("' AS Fecha, MAX(Codigo) AS Codigo") +
                                      QStringLiteral(" INTO #CopiaTabla FROM ") + central(ServerName, BaseDatosCentral()) +
                                      QStringLiteral("TPV_Tickets") + QStringLiteral(" WHERE YEAR(fecha) = ") + ejercicio +
                                      QStringLiteral(" AND Caja = ") + num(NoCaja) + QStringLiteral(" HAVING ISNULL(MAX(Codigo),0)>0"),
                                  QStringLiteral("DELETE FROM ") + destino + QStringLiteral("TPV_Contador_Ticket_Caja WHERE YEAR(Fecha) = ") +
                                      ejercicio + QStringLiteral(" AND EXISTS (SELECT * FROM #CopiaTabla)"),
                                  QStringLiteral("INSERT INTO ") + destino + QStringLiteral("TPV_Contador_Ticket_Caja (Fecha, Codigo)") +
                                      QStringLiteral(" SELECT Fecha, Codigo FROM #CopiaTabla")};
    });
    RecuperarContador(QStringLiteral("TPV_Control"), etiqueta, [&] {
        return ReemplazoContador{QStringLiteral("SELECT Cajero, Control INTO #CopiaTabla FROM ") + central(ServerName, BaseDatosCentral()) +
                                      QStringLiteral("TPV_control") + QStringLiteral(" WHERE Cod_ejercicio = ") + ejercicio +
                                      QStringLiteral(" AND Caja = ") + num(NoCaja),
                                  QStringLiteral("DELETE FROM ") + destino +
                                      QStringLiteral("TPV_Control WHERE Cajero IN (SELECT Cajero FROM #CopiaTabla)"),
                                  QStringLiteral("INSERT INTO ") + destino + QStringLiteral("TPV_Control (Cajero, Control)") +
                                      QStringLiteral(" SELECT Cajero, Control FROM #CopiaTabla")};
    });
    RecuperarContador(QStringLiteral("Contador_Vales"), etiqueta, [&] {
        // The company code is needed to read the vouchers: without it the till's voucher counter is not touched.
        if (!mcEmpresa) throw platform::objectNotSet();
        return ReemplazoContador{QStringLiteral("SELECT ") + ejercicio + QStringLiteral(" AS Cod_Ejercicio,") +
                                      QStringLiteral(" SUBSTRING(CONVERT(VARCHAR,MAX(Num_Vale)),1,12) AS Codigo INTO #CopiaTabla") +
                                      QStringLiteral(" FROM ") + central(ServerName, BaseDatosCentral()) + QStringLiteral("TPV_Tickets_Vales") +
                                      QStringLiteral(" WHERE Cod_Empresa = ") + num(mcEmpresa->Cod_Empresa) +
                                      QStringLiteral(" AND Cod_Almacen = ") + num(Almacen) + QStringLiteral(" AND Caja = ") + num(NoCaja) +
                                      QStringLiteral(" AND  Year(fecha)= ") + ejercicio + QStringLiteral(" AND Importe < 0") +
                                      QStringLiteral(" HAVING ISNULL(Max(Num_Vale),'') <> ''"),
                                  QStringLiteral("TRUNCATE TABLE ") + destino + QStringLiteral("Contador_Vales"),
                                  QStringLiteral("INSERT INTO ") + destino + QStringLiteral("Contador_Vales (Cod_Ejercicio, Codigo)") +
                                      QStringLiteral(" SELECT Cod_Ejercicio, Codigo FROM #CopiaTabla")};
    });
    for (const ResultadoContador& r : mContadores)
        if (r.estado == ResultadoContador::NoRecuperado) return false;
    return true;
}

bool clsDBVexaMODA::RecuperarContadoresPOS(const QString& ServerName, int16_t, int16_t NoCaja)
{
    const QString etiqueta = QStringLiteral("Recuperando Contadores VexaPOS ") + QStringLiteral("0");
    const QString ejercicio = anio(mContexto.ahora());
    const QString caja = num(NoCaja);
    // Each row brought replaces the till's row of the same year, till and
    // cashier, so that running the recovery again adds nothing.
    auto mismaClave = [](std::initializer_list<const char*> columnas, const char* tabla) {
        QString condicion;
        for (const char* c : columnas)
            condicion += (condicion.isEmpty() ? QStringLiteral(" WHERE c.") : QStringLiteral(" AND c.")) + QLatin1String(c) +
                         QStringLiteral(" = ") + QLatin1String(tabla) + QLatin1Char('.') + QLatin1String(c);
        return QStringLiteral(" WHERE EXISTS (SELECT * FROM #CopiaTabla c") + condicion + QStringLiteral(")");
    };
    // Each counter table on its own, as in the VexaMODA recovery. The ticket
    // counter is filled by position: its computed year is no column to fill
    // as long as the table keeps the source's definition.
    RecuperarContador(QStringLiteral("TPV_Contador_Ticket_Caja"), etiqueta, [&] {
        return ReemplazoContador{QStringLiteral("SELECT '01/01/'+CONVERT(VARCHAR,") + ejercicio + QStringLiteral(") AS Fecha, MAX(Codigo) AS Codigo") +
                                      QStringLiteral(" INTO #CopiaTabla FROM ") + central(ServerName, BaseDatosCentral()) +
                                      QStringLiteral("TPV_Tickets ") + QStringLiteral(" WHERE YEAR(fecha) = ") + ejercicio +
                                      QStringLiteral(" and caja = ") + caja + QStringLiteral(" HAVING ISNULL(MAX(Codigo),0)>0"),
                                  QStringLiteral("DELETE FROM TPV_Contador_Ticket_Caja WHERE Cod_Ejercicio = ") + ejercicio +
                                      QStringLiteral(" AND EXISTS (SELECT * FROM #CopiaTabla)"),
                                  QStringLiteral("INSERT INTO TPV_Contador_Ticket_Caja SELECT Fecha, Codigo FROM #CopiaTabla")};
    });
    RecuperarContador(QStringLiteral("TPV_Control"), etiqueta, [&] {
        return ReemplazoContador{QStringLiteral("SELECT cod_empresa, cod_almacen, cod_ejercicio, caja, cajero, control INTO #CopiaTabla") +
                                      QStringLiteral(" FROM ") + central(ServerName, BaseDatosCentral()) + QStringLiteral("tpv_control ") +
                                      QStringLiteral(" WHERE Cod_ejercicio = ") + ejercicio + QStringLiteral(" and Caja = ") + caja,
                                  QStringLiteral("DELETE FROM TPV_Control") +
                                      mismaClave({"cod_empresa", "cod_almacen", "cod_ejercicio", "caja", "cajero"}, "TPV_Control"),
                                  QStringLiteral("INSERT INTO TPV_Control (cod_empresa, cod_almacen, cod_ejercicio, caja, cajero, control)") +
                                      QStringLiteral(" SELECT cod_empresa, cod_almacen, cod_ejercicio, caja, cajero, control FROM #CopiaTabla")};
    });
    RecuperarContador(QStringLiteral("TPV_ControlCaja"), etiqueta, [&] {
        return ReemplazoContador{QStringLiteral("SELECT cod_empresa, cod_almacen, cod_ejercicio, caja, control INTO #CopiaTabla") +
                                      QStringLiteral(" FROM ") + central(ServerName, BaseDatosCentral()) + QStringLiteral("TPV_Controlcaja ") +
                                      QStringLiteral(" WHERE cod_ejercicio = ") + ejercicio + QStringLiteral(" and Caja = ") + caja,
                                  QStringLiteral("DELETE FROM TPV_ControlCaja") +
                                      mismaClave({"cod_empresa", "cod_almacen", "cod_ejercicio", "caja"}, "TPV_ControlCaja"),
                                  QStringLiteral("INSERT INTO TPV_ControlCaja (cod_empresa, cod_almacen, cod_ejercicio, caja, control)") +
                                      QStringLiteral(" SELECT cod_empresa, cod_almacen, cod_ejercicio, caja, control FROM #CopiaTabla")};
    });
    for (const ResultadoContador& r : mContadores)
        if (r.estado == ResultadoContador::NoRecuperado) return false;
    return true;
}

bool clsDBVexaMODA::VerificarContadoresMODA(const QString&, int16_t, int16_t)
{
    // A note, not a failure: the repair goes on to recover the counters.
    avisarImportInfo(QStringLiteral("Verificar Contadores VexaMODA: No implementado"));
    return false;
}

bool clsDBVexaMODA::VerificarContadoresPOS(const QString& ServerName, int16_t, int16_t NoCaja)
{
    try {
        const QString ejercicio = anio(mContexto.ahora());
        int32_t valorTPV = 0, valorServidor = 0;
        // Takes the given column of the first row, or leaves the value as it was when there is none.
        auto leer = [&](const QString& sql, int columna, int32_t& valor) {
            platform::db::Recordset rs;
            rs.Open(sql, *ConexionDestino(), platform::db::adOpenForwardOnly);
            if (!rs.Eof()) valor = rs.Fields(columna).Value.toLong();
            rs.Close();
        };
        leer(QStringLiteral("SELECT Codigo FROM TPV_Contador_Ticket_Caja WHERE Cod_Ejercicio =") + ejercicio, 0, valorTPV);
        leer(QStringLiteral(" SELECT MAX(Codigo)") + QStringLiteral(" FROM ") + central(ServerName, BaseDatosCentral()) + QStringLiteral("TPV_Tickets ") +
                 QStringLiteral(" WHERE YEAR(fecha) = ") + ejercicio + QStringLiteral(" and Caja = ") + num(NoCaja) +
                 QStringLiteral(" HAVING ISNULL(MAX(Codigo),0)>0"),
             0, valorServidor);
        if (valorTPV != valorServidor) return false;
        leer(QStringLiteral("SELECT Codigo FROM TPV_Control WHERE Cod_Ejercicio =") + ejercicio + QStringLiteral(" AND Caja = ") +
                 num(NoCaja),
             0, valorTPV);
        // The server's counter is the control column, the last of the query.
        leer(QStringLiteral(" SELECT cod_empresa, cod_almacen, cod_ejercicio, caja, cajero, control") + QStringLiteral(" FROM ") +
                 central(ServerName, BaseDatosCentral()) + QStringLiteral("tpv_control ") + QStringLiteral(" WHERE Cod_Ejercicio = ") + ejercicio +
                 QStringLiteral(" and Caja = ") + num(NoCaja),
             5, valorServidor);
        return valorTPV == valorServidor;
    } catch (const platform::Error& e) {
        if (e.number() == motor::errores::kCanceladoPorUsuario) throw;  // a stop is the run's, not a failed counter
        avisarError(QStringLiteral("Verificar Contadores VexaPOS ") + QStringLiteral("0"), e.description());
        return false;
    }
}
