#include "clsdbvexamoda.h"

#include "columnas_copia.h"
#include "explicacion.h"
#include "lote.h"
#include "nombres.h"
#include "platform/db/cancelacion.h"
#include "platform/db/recordset.h"

#include <QElapsedTimer>
#include <QThread>

using motor::conPunto;
using namespace nombres;
using platform::db::Recordset;

// One table's copy as it goes: what it copies, how far it went (so that a
// failure undoes exactly what was started) and its result.
struct clsDBVexaMODA::AvanceCopia {
    ResultadoTabla r;  // its name, rows, outcome and the last statement sent
    QString tabla, esquema;
    QString destino;  // as the statements name it
    QString origen;   // the source table, filter included
    ColumnasCopia columnas;
    bool tablaPresente = false;
    bool temporalPedida = false;
    bool xactAbort = false;
    bool transaccion = false;
    bool identidadActiva = false;
    bool confirmando = false;   // the COMMIT may have gone through
    bool confirmada = false;    // the COMMIT went through; only the tidying failed
    bool sinRespuesta = false;  // the COMMIT's batch ended without the server's word on it
    bool reseedEnviado = false;
    QString identidadAntes;  // IDENT_CURRENT before the copy of a referenced identity table
    int fallida = -1;        // the failed statement's index in its batch
    bool sinEnviar = false;  // the run was stopped before the batch went out
};

ResultadoTabla clsDBVexaMODA::ImportarTabla(const QString& strTabla, const QString& strServidor, const QString& strBaseDatos,
                                            const QString& strFiltro, const QString& esquema)
{
    AvanceCopia a;
    a.tabla = strTabla;
    a.esquema = esquema;
    a.destino = tablaDestino(strTabla, esquema);
    // As the result lines name it: with its schema when that is not dbo.
    a.r.nombre = TablaListada{esquema, strTabla}.mostrado();
    try {
        const QString servidor = strServidor.isEmpty() ? ruta().srvOrigen : strServidor;
        const QString baseDatos = strBaseDatos.isEmpty() ? ruta().dbOrigen : strBaseDatos;
        a.origen = QStringLiteral("[%1].[%2].%3.[%4] %5")
                       .arg(corchetes(servidor), corchetes(baseDatos), suelto(esquema.isEmpty() ? QStringLiteral("dbo") : esquema),
                            corchetes(strTabla), strFiltro);
        const bool desdeCentral = ruta().servidorCentral == servidor;
        a.tablaPresente = ExisteTabla(strTabla, esquema);
        if (!a.tablaPresente) {
            CrearTablaDeCopia(a, desdeCentral);
            CargarTablaNueva(a);
        } else {
            a.columnas = ColumnasConocidas(strTabla, desdeCentral, esquema);
            RefrescarTabla(a);
        }
        return a.r;
    } catch (const platform::Error& e) {
        return TrasFallo(e, a);
    }
}

// A batch of the copy: the last statement sent is kept in the result, and a
// failed one names there the statement that failed, its index in a.fallida.
std::unique_ptr<platform::db::Recordset> clsDBVexaMODA::EnviarLote(AvanceCopia& a, const Lote& lote, int32_t* filas)
{
    a.r.ultimoSQL = lote.texto();
    if (Cancelada()) {
        // Stopped before the batch was sent: its first statement is where the copy ended.
        a.r.ultimoSQL = lote.sentenciaFallida(platform::Error(0, QString()).afterResults(0));
        a.fallida = 0;
        a.sinEnviar = true;
        ComprobarCancelacion();
    }
    try {
        // The copy's own batches may be cancelled at the server; what undoes them may not.
        const platform::db::Cancelacion::Armada armada(mContexto.cancelacion.get());
        return ConexionDestino()->Execute(a.r.ultimoSQL, filas, platform::db::adOptionUnspecified);
    } catch (const platform::Error& e) {
        a.r.ultimoSQL = lote.sentenciaFallida(e);
        a.fallida = lote.fallida(e);
        throw;
    }
}

// The columns of a table the target has: from the run's catalog, unless they
// must be matched with the central server's.
clsDBVexaMODA::ColumnasCopia clsDBVexaMODA::ColumnasConocidas(const QString& tabla, bool desdeCentral, const QString& esquema)
{
    // The run's catalog knows the target's tables by name alone.
    const auto conocidas = esquema.isEmpty() && mCatalogo && !desdeCentral ? mCatalogo->columnas(tabla)
                                                                            : QList<CatalogoDestino::Columna>();
    return conocidas.isEmpty() ? ColumnasDe(tabla, desdeCentral, esquema) : ListaColumnas(conocidas);
}

// A table the target lacks, created as the source has it, and its columns.
void clsDBVexaMODA::CrearTablaDeCopia(AvanceCopia& a, bool desdeCentral)
{
    ComprobarCancelacion();
    const QString dueno = suelto(a.esquema.isEmpty() ? QStringLiteral("dbo") : a.esquema);
    const QString copiaEstructura = QStringLiteral("SELECT * INTO [%1].%5.[%2] FROM [%3].%4.%5.[%2] WHERE 1=2")
                                        .arg(corchetes(ruta().dbDestino), corchetes(a.tabla), corchetes(ruta().srvOrigen),
                                             suelto(ruta().dbOrigen), dueno);
    CrearComoOrigen(a.tabla, copiaEstructura, a.r.ultimoSQL,
                    a.esquema.isEmpty() || a.esquema.compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0);
    a.r.sinDefinicion = mSinDefinicion.contains(a.tabla);
    if (a.esquema.isEmpty() && mCatalogo && !desdeCentral) {
        // The new table's columns join the run's catalog.
        QList<CatalogoDestino::Columna> nuevas;
        auto rs = EnviarLote(a, Lote().agregar(ConsultaCatalogo(a.tabla), Lote::ConResultado));
        while (!rs->Eof()) {
            nuevas << ColumnaLeida(*rs, 1);
            rs->MoveNext();
        }
        rs->Close();
        mCatalogo->agregarTabla(a.tabla, nuevas);
        a.columnas = ListaColumnas(nuevas);
    }
    if (a.columnas.lista.isEmpty()) a.columnas = ColumnasConocidas(a.tabla, desdeCentral, a.esquema);
}

// A table just created holds no rows to keep: it is filled straight from the source.
void clsDBVexaMODA::CargarTablaNueva(AvanceCopia& a)
{
    const bool identidad = !a.columnas.identidad.isEmpty();
    Lote carga;
    if (identidad) carga.agregar(QStringLiteral(" SET IDENTITY_INSERT %1 ON").arg(a.destino), Lote::SinResultado);
    carga.agregar(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(a.destino, a.columnas.lista, a.origen),
                  Lote::ConResultado);
    if (identidad) carga.agregar(QStringLiteral("SET IDENTITY_INSERT %1 OFF").arg(a.destino), Lote::SinResultado);
    // What the table holds now, for the verification after the loop.
    const QString verificadas = ColumnasVerificadas(a.columnas.suma);
    carga.agregar(QStringLiteral("SELECT %1 FROM %2").arg(conteo::seleccion(verificadas), a.destino), Lote::ConResultado, Lote::NoFalla);
    a.identidadActiva = identidad;
    LeerCuenta(*EnviarLote(a, carga, &a.r.filas), 0, a.r.enDestino, verificadas);
    a.r.desenlace = DesenlaceTabla::Creada;
}

// A table the target has: the source read aside, the table emptied and
// refilled in one transaction, so that it holds its old rows until the new
// ones are all in.
void clsDBVexaMODA::RefrescarTabla(AvanceCopia& a)
{
    // A table that a foreign key references cannot be truncated, even with the key switched off.
    const bool referenciada = EsReferenciada(a.tabla);
    LeerYVaciar(a, referenciada);
    EsperarVacia(a);
    Confirmar(a, referenciada);
}

// The source is read before the target is touched, and outside the
// transaction: a linked-server read inside a local transaction would need a
// distributed one.
void clsDBVexaMODA::LeerYVaciar(AvanceCopia& a, bool referenciada)
{
    Lote lectura;
    lectura.agregar(QStringLiteral("SET XACT_ABORT ON"), Lote::SinResultado, Lote::NoFalla)
        .agregar(QStringLiteral("SELECT %1 INTO #CopiaTabla FROM %2").arg(a.columnas.lista, a.origen), Lote::ConResultado)
        .agregar(QStringLiteral("BEGIN TRAN"), Lote::SinResultado, Lote::NoFalla);
    if (referenciada) lectura.agregar(QStringLiteral("DELETE FROM %1").arg(a.destino), Lote::ConResultado);
    else lectura.agregar(QStringLiteral("TRUNCATE TABLE %1").arg(a.destino), Lote::SinResultado);
    a.xactAbort = true;
    a.temporalPedida = true;
    a.transaccion = true;
    try {
        EnviarLote(a, lectura);
    } catch (const platform::Error&) {
        // A failed read comes before the transaction.
        a.transaccion = a.fallida < 0 || a.fallida > 1;
        throw;
    }
}

// Waits until the emptied table reads empty, for at most the engine's limit.
// On this session: another one would wait on the transaction's locks.
void clsDBVexaMODA::EsperarVacia(AvanceCopia& a)
{
    const bool identidad = !a.columnas.identidad.isEmpty();
    const QString cuenta = QStringLiteral("SELECT COUNT(*) FROM %1").arg(a.destino);
    Lote espera;
    espera.agregar(cuenta, Lote::ConResultado);
    if (identidad) espera.agregar(QStringLiteral(" SET IDENTITY_INSERT %1 ON").arg(a.destino), Lote::SinResultado);
    // Switched off after any failure from here on, wherever the batch
    // stopped: OFF for a table whose insertion is not on is harmless.
    a.identidadActiva = identidad;
    auto rs = EnviarLote(a, espera);
    QElapsedTimer plazo;
    plazo.start();
    while (!rs->Eof() && rs->Fields(0).Value.toLong() != 0) {
        rs->Close();
        const int32_t limite = TiempoLimite();
        if (plazo.elapsed() >= qint64(limite) * 1000)
            throw platform::Error(platform::errors::kTimeout, QStringLiteral("La tabla ") + a.tabla +
                                                                  QStringLiteral(" no quedó vacía en ") +
                                                                  QString::number(limite) + QStringLiteral(" segundos."));
        ComprobarCancelacion();
        QThread::msleep(50);
        rs = EnviarLote(a, Lote().agregar(cuenta, Lote::ConResultado));
    }
    if (rs->State() == platform::db::adStateOpen) rs->Close();
}

// The new rows in, and the transaction committed.
void clsDBVexaMODA::Confirmar(AvanceCopia& a, bool referenciada)
{
    const bool identidad = !a.columnas.identidad.isEmpty();
    const QString insercion = QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM #CopiaTabla").arg(a.destino, a.columnas.lista);
    int32_t filas = 0;
    Lote cierre;
    if (referenciada && identidad) {
        // The identity is set from the rows copied, inside the transaction;
        // a rollback does not set it back, so its value before is kept.
        {
            auto actual = EnviarLote(a, Lote().agregar(QStringLiteral("SELECT IDENT_CURRENT('%1')").arg(comillas(a.destino)),
                                                       Lote::ConResultado));
            if (!actual->Eof() && !actual->Fields(0).Value.isNull()) a.identidadAntes = actual->Fields(0).Value.toString();
            actual->Close();
        }
        EnviarLote(a, Lote().agregar(insercion, Lote::ConResultado), &filas);
        a.reseedEnviado = true;
        ReiniciarIdentidad(a.destino, a.columnas.identidad, filas > 0, a.identidadAntes, a.r.ultimoSQL);
    } else {
        cierre.agregar(insercion, Lote::ConResultado);
    }
    // The COMMIT is followed by a query that answers only once it went
    // through, so a failure after it is known to have kept the new rows;
    // it reads what the table holds then, for the verification after the loop.
    const int primeraDelCierre = int(referenciada && identidad ? 0 : 1);
    const QString verificadas = ColumnasVerificadas(a.columnas.suma);
    cierre.agregar(QStringLiteral("COMMIT TRAN"), Lote::SinResultado)
        .agregar(QStringLiteral("SELECT @@TRANCOUNT, %1 FROM %2").arg(conteo::seleccion(verificadas), a.destino), Lote::ConResultado,
                 Lote::NoFalla)
        .agregar(QStringLiteral("SET XACT_ABORT OFF"), Lote::SinResultado, Lote::NoFalla);
    if (identidad) cierre.agregar(QStringLiteral("SET IDENTITY_INSERT %1 OFF").arg(a.destino), Lote::SinResultado);
    cierre.agregar(QStringLiteral("DROP TABLE #CopiaTabla"), Lote::SinResultado);
    int32_t insertadas = 0;
    try {
        LeerCuenta(*EnviarLote(a, cierre, &insertadas), 1, a.r.enDestino, verificadas);
    } catch (const platform::Error& e) {
        // Unknown, or at or after the COMMIT: it may have gone through.
        // The server refusing the COMMIT itself is known: nothing went through.
        const bool commitRechazado = e.nativeError() != 0 && a.fallida == primeraDelCierre;
        a.confirmando = !a.sinEnviar && !commitRechazado && (a.fallida < 0 || a.fallida >= primeraDelCierre);
        a.confirmada = !a.sinEnviar && a.fallida > primeraDelCierre;
        // A lost connection or a cancel tells nothing of how far the batch went.
        a.sinRespuesta = !a.sinEnviar && e.nativeError() == 0;
        throw;
    }
    a.r.filas = primeraDelCierre == 1 ? insertadas : filas;
}

ResultadoTabla clsDBVexaMODA::TrasFallo(const platform::Error& e, const AvanceCopia& a)
{
    ResultadoTabla r = a.r;
    r.etiquetaError = QStringLiteral("Importar Tabla  (0)") + r.nombre;
    if (a.sinRespuesta) {
        const Comprobacion c = ComprobarTabla(a.destino, a.origen, a.columnas.suma, a.identidadActiva, a.xactAbort);
        RegistrarFallo(QStringLiteral("Ultimo SQL Lanzado: \r\n") + r.ultimoSQL + QStringLiteral("\r\n") + c.texto);
        if (c.estado == Comprobacion::Refrescada) {
            r.filas = c.filas;
            r.etiquetaError.clear();
            return r;
        }
        r.filas = 0;
        r.desenlace = c.estado == Comprobacion::Conservada ? DesenlaceTabla::FallidaConservada : DesenlaceTabla::Fallida;
        r.error = motor::conExplicacion(e, ruta().srvDestino) + QLatin1Char(' ') + c.texto;
        return r;
    }
    if (a.confirmada) {
        // The rows are in: only the session is left to tidy.
        DeshacerCopia(a.destino, false, a.identidadActiva, a.xactAbort, true);
        r.filas = FilasConfirmadas(a.destino);
        r.etiquetaError.clear();
        return r;
    }
    const bool deshecha = DeshacerCopia(a.destino, a.transaccion, a.identidadActiva, a.xactAbort, a.temporalPedida);
    if (a.reseedEnviado && deshecha && !a.confirmando && !a.identidadAntes.isEmpty()) {
        // The rows are back; without this the next row would take a value in use.
        try {
            ConexionDestino()->Execute(
                QStringLiteral("DBCC CHECKIDENT ('%1', RESEED, %2)").arg(comillas(a.destino), a.identidadAntes), nullptr,
                platform::db::adOptionUnspecified);
        } catch (const platform::Error& x) {
            avisarError(r.etiquetaError, QStringLiteral("No se pudo devolver la identidad a ") + a.identidadAntes +
                                             QStringLiteral(": ") + x.description());
        }
    }
    // A COMMIT whose answer never came may have gone through.
    const bool conservada = a.tablaPresente && deshecha && !a.confirmando;
    RegistrarFallo(QStringLiteral("Ultimo SQL Lanzado: \r\n") + r.ultimoSQL);
    // The server's or the driver's English words after a Spanish sentence saying what failed.
    const QString descripcion = motor::conExplicacion(e, ruta().srvDestino);
    r.filas = 0;
    r.desenlace = conservada ? DesenlaceTabla::FallidaConservada : DesenlaceTabla::Fallida;
    r.error = conservada ? conPunto(descripcion) + QStringLiteral(" La tabla conserva sus filas.") : descripcion;
    return r;
}

// Never raises: the rows are in whatever this reads, and a count it cannot
// read is taken again after the loop.
void clsDBVexaMODA::LeerCuenta(platform::db::Recordset& rs, int primero, conteo::Cuenta& cuenta, const QString& columnas)
{
    const bool sumada = !columnas.isEmpty();
    if (rs.State() != platform::db::adStateOpen || rs.Eof() || rs.FieldCount() < primero + (sumada ? 2 : 1)) return;
    try {
        const auto entero = [](const platform::Variant& v) { return v.isNull() ? std::optional<int64_t>() : int64_t(v.toDouble()); };
        cuenta.filas = entero(rs.Fields(primero).Value).value_or(0);
        cuenta.sumada = sumada;
        cuenta.columnas = columnas;
        if (sumada) cuenta.suma = entero(rs.Fields(primero + 1).Value);
        rs.Close();
    } catch (const platform::Error&) {
        cuenta = conteo::Cuenta{};
    }
}

// The target table of a copy, as the statements name it.
QString clsDBVexaMODA::tablaDestino(const QString& tabla, const QString& esquema) const
{
    return QStringLiteral("%1.%2.%3").arg(suelto(ruta().dbDestino), suelto(esquema.isEmpty() ? QStringLiteral("dbo") : esquema),
                                          suelto(tabla));
}

// The rows a table holds once its copy committed and only the tidying failed.
int32_t clsDBVexaMODA::FilasConfirmadas(const QString& destino)
{
    try {
        auto rs = ConexionDestino()->Execute(QStringLiteral("SELECT COUNT(*) FROM %1").arg(destino), nullptr,
                                             platform::db::adOptionUnspecified);
        const int32_t filas = rs->Eof() ? 0 : rs->Fields(0).Value.toLong();
        rs->Close();
        return filas;
    } catch (const platform::Error&) {
        return 0;
    }
}

// A DELETE keeps the identity where it was, and explicit values only ever
// raise it: it is set where a TRUNCATE and the same copy would have left it,
// after the highest value copied, or so that the next row gets the seed. The
// arithmetic is the server's, in decimal(38,0), so no identity type overflows
// here. After RESEED n a table that has held rows gives n plus the increment,
// one that never has gives n: a table still at its seed is left as it is.
void clsDBVexaMODA::ReiniciarIdentidad(const QString& destino, const QString& columna, bool copiadas, const QString& actual,
                                       QString& ultimoSQL)
{
    auto ejecutar = [this, &ultimoSQL](const QString& sql) {
        ultimoSQL = sql;
        return ConexionDestino()->Execute(ultimoSQL, nullptr, platform::db::adOptionUnspecified);
    };
    const QString nombre = comillas(destino);
    auto rs = ejecutar(QStringLiteral("SELECT MAX(%1), MIN(%1), IDENT_SEED('%2') - IDENT_INCR('%2'), IDENT_INCR('%2'),"
                                      " IDENT_SEED('%2') FROM #CopiaTabla")
                           .arg(suelto(columna), nombre));
    const bool descendente = rs->Fields(3).Value.toString().trimmed().startsWith(QLatin1Char('-'));
    // Nothing copied: MAX and MIN are NULL.
    const QString valor = copiadas ? rs->Fields(descendente ? 1 : 0).Value.toString() : rs->Fields(2).Value.toString();
    const bool enSemilla = !copiadas && actual == rs->Fields(4).Value.toString();
    rs->Close();
    if (enSemilla) return;
    ejecutar(QStringLiteral("DBCC CHECKIDENT ('%1', RESEED, %2)").arg(nombre, valor));
}

bool clsDBVexaMODA::DeshacerCopia(const QString& destino, bool transaccion, bool identidad, bool xactAbort, bool temporal)
{
    // A connection lost meanwhile is closed: the server rolled its transaction
    // back and dropped its temporary table when the session ended.
    if (!ruta().conDestino || ruta().conDestino->State() != platform::db::adStateOpen) return true;
    auto intentar = [this](const QString& sql) {
        try {
            ruta().conDestino->Execute(sql, nullptr, platform::db::adOptionUnspecified);
            return true;
        } catch (const platform::Error&) {
            return false;
        }
    };
    // XACT_ABORT may have rolled the transaction back already and ended the
    // batch before its OFF; neither a rollback nor a batch's end undoes a SET.
    bool deshecha = true;
    if (transaccion) deshecha = intentar(QStringLiteral("IF @@TRANCOUNT > 0 ROLLBACK TRAN"));
    // The server allows identity insertion for one table per connection,
    // so leaving it on would fail the next identity table too.
    if (identidad) intentar(QStringLiteral("SET IDENTITY_INSERT %1 OFF").arg(destino));
    if (xactAbort) intentar(QStringLiteral("SET XACT_ABORT OFF"));
    if (temporal) intentar(QStringLiteral("IF OBJECT_ID('tempdb..#CopiaTabla') IS NOT NULL DROP TABLE #CopiaTabla"));
    return deshecha;
}

namespace {

// The table as object_id names it, between quotes.
QString objetoTabla(const QString& tabla, const QString& esquema)
{
    return comillas(suelto(esquema.isEmpty() ? QStringLiteral("dbo") : esquema) + QLatin1Char('.') + suelto(tabla));
}

QString filtroEsquema(const QString& esquema)
{
    return esquema.isEmpty() ? QString() : QStringLiteral(" AND Table_Schema='") + comillas(esquema) + QStringLiteral("'");
}

} // namespace

QString clsDBVexaMODA::ConsultaColumnas(const QString& strTabla, const QString& esquema) const
{
    // Computed and rowversion columns cannot be inserted into: the query
    // says which they are so that the list leaves them out.
    return QStringLiteral("SELECT Column_name, (SELECT columnproperty (object_id ('") + objetoTabla(strTabla, esquema) +
           QStringLiteral("' ),Column_name, 'IsIdentity')) AS IsIdentity") + PropiedadesColumna(strTabla, esquema) +
           QStringLiteral(" FROM Information_Schema.Columns  WHERE Table_Name='") + comillas(strTabla) + QStringLiteral("'") +
           filtroEsquema(esquema);
}

QString clsDBVexaMODA::PropiedadesColumna(const QString& strTabla, const QString& esquema) const
{
    return QStringLiteral(", (SELECT columnproperty (object_id ('") + objetoTabla(strTabla, esquema) +
           QStringLiteral("' ),Column_name, 'IsComputed')) AS IsComputed, DATA_TYPE");
}

CatalogoDestino::Columna clsDBVexaMODA::ColumnaLeida(platform::db::Recordset& rs, int primera)
{
    CatalogoDestino::Columna c;
    c.nombre = rs.Fields(primera).Value.toString();
    // A table outside dbo has no object_id('dbo.<name>'): its flags read NULL.
    const auto identidad = rs.Fields(primera + 1).Value;
    c.identidad = !identidad.isNull() && identidad.toBoolean();
    const auto calculada = rs.Fields(primera + 2).Value;
    c.calculada = !calculada.isNull() && calculada.toLong() == 1;
    c.tipo = rs.Fields(primera + 3).Value.toString();
    return c;
}

clsDBVexaMODA::ColumnasCopia clsDBVexaMODA::ListaColumnas(const QList<CatalogoDestino::Columna>& columnas)
{
    ColumnasCopia c;
    QStringList suma;
    for (const auto& col : columnas) {
        if (c.identidad.isEmpty() && col.identidad) c.identidad = col.nombre;
        if (columnas_copia::seOmite(col.calculada, col.tipo)) continue;
        c.lista += QStringLiteral(", ") + suelto(col.nombre);
        if (columnas_copia::seSuma(col.tipo)) suma << suelto(col.nombre);
    }
    c.suma = suma.join(QStringLiteral(", "));
    c.lista = c.lista.mid(1);
    return c;
}

QString clsDBVexaMODA::GetSELECT(const QString& strTabla, bool& bIdentidad, bool& bDesdeCentral, const QString& esquema)
{
    const ColumnasCopia c = ColumnasDe(strTabla, bDesdeCentral, esquema);
    if (!c.identidad.isEmpty()) bIdentidad = true;
    return c.lista;
}

clsDBVexaMODA::ColumnasCopia clsDBVexaMODA::ColumnasDe(const QString& strTabla, bool bDesdeCentral, const QString& esquema)
{
    try {
        const QString objeto = comillas(suelto(strTabla));
        const QString tabla = comillas(strTabla);
        QString consulta;
        if (bDesdeCentral) {
            consulta = QStringLiteral("SELECT COLUMN_NAME, (SELECT columnproperty (object_id ('dbo.") + objeto +
                       QStringLiteral("' ),Column_name, 'IsIdentity')) AS IsIdentity") + PropiedadesColumna(strTabla) +
                       QStringLiteral(" FROM Information_Schema.Columns") + QStringLiteral(" WHERE table_name='") + tabla +
                       QStringLiteral("' AND COLUMN_NAME COLLATE Modern_Spanish_CI_AS IN ") +
                       QStringLiteral(" ( SELECT COLUMN_NAME COLLATE Modern_Spanish_CI_AS") + QStringLiteral("  FROM [") +
                       corchetes(ruta().servidorCentral) + QStringLiteral("].") + suelto(BaseDatosCentral()) +
                       QStringLiteral(".Information_Schema.Columns WHERE table_name='") + tabla + QStringLiteral("')");
        } else {
            consulta = ConsultaColumnas(strTabla, esquema);
        }
        Recordset rs;
        rs.Open(consulta, *ConexionDestino(), platform::db::adOpenForwardOnly, platform::db::adLockOptimistic,
                platform::db::adOptionUnspecified);
        QList<CatalogoDestino::Columna> columnas;
        while (!rs.Eof()) {
            columnas << ColumnaLeida(rs, 0);
            rs.MoveNext();
        }
        rs.Close();
        return ListaColumnas(columnas);
    } catch (const platform::Error& e) {
        throw e.tagged(QStringLiteral("GetSELECT(0) "));
    }
}

// The columns of every table of the target, of those `entre` names, or of one. The view is named in
// capitals, as a case-sensitive database needs it.
QString clsDBVexaMODA::ConsultaCatalogo(const QString& tabla, const QStringList& entre) const
{
    return QStringLiteral("SELECT TABLE_NAME, COLUMN_NAME,"
                          " COLUMNPROPERTY(OBJECT_ID('dbo.' + QUOTENAME(TABLE_NAME)), COLUMN_NAME, 'IsIdentity'),"
                          " COLUMNPROPERTY(OBJECT_ID('dbo.' + QUOTENAME(TABLE_NAME)), COLUMN_NAME, 'IsComputed'),"
                          " DATA_TYPE FROM INFORMATION_SCHEMA.COLUMNS") +
           (!entre.isEmpty() ? QStringLiteral(" WHERE TABLE_NAME IN (") + listaComillas(entre) +
                                   QStringLiteral(") ORDER BY TABLE_NAME, ORDINAL_POSITION")
            : tabla.isNull() ? QStringLiteral(" ORDER BY TABLE_NAME, ORDINAL_POSITION")
                           : QStringLiteral(" WHERE TABLE_NAME = '") + comillas(tabla) +
                                 QStringLiteral("' ORDER BY ORDINAL_POSITION"));
}

// The target's tables and columns for a loop, in two queries instead of two
// per table. A catalog that cannot be read leaves the per-table queries.
void clsDBVexaMODA::CargarCatalogo(const QStringList& solo)
{
    mCatalogo.reset();
    try {
        auto conexion = ConexionDestino();
        CatalogoDestino catalogo;
        {
            auto rs = conexion->Execute(QStringLiteral("SELECT CONVERT(nvarchar(128), DATABASEPROPERTYEX(DB_NAME(), 'Collation'))"),
                                        nullptr, platform::db::adOptionUnspecified);
            if (!rs->Eof() && !rs->Fields(0).Value.isNull()) catalogo.setIntercalacion(rs->Fields(0).Value.toString());
            rs->Close();
        }
        Recordset rs;
        rs.Open(ConsultaCatalogo(QString(), solo), *conexion, platform::db::adOpenForwardOnly, platform::db::adLockOptimistic,
                platform::db::adOptionUnspecified);
        while (!rs.Eof()) {
            catalogo.agregarColumna(rs.Fields(0).Value.toString(), ColumnaLeida(rs, 1));
            rs.MoveNext();
        }
        rs.Close();
        mCatalogo = std::move(catalogo);
    } catch (const platform::Error&) {
        mCatalogo.reset();
    }
}

bool clsDBVexaMODA::ExisteTabla(const QString& strTabla, const QString& esquema)
{
    if (mCatalogo && esquema.isEmpty()) return mCatalogo->existe(strTabla);
    Recordset rs;
    rs.Open(QStringLiteral("SELECT table_name FROM Information_Schema.Tables WHERE table_name ='") +
                nombres::comillas(strTabla) + QStringLiteral("'") + filtroEsquema(esquema),
            *ConexionDestino(), platform::db::adOpenForwardOnly, platform::db::adLockOptimistic,
            platform::db::adOptionUnspecified);
    const bool existe = !rs.Eof();
    rs.Close();
    return existe;
}

// What a table holds once the answer to its COMMIT's batch was lost: its rows
// and their BINARY_CHECKSUM sum against those it was to get (the session's
// copy of them when the session is still there, else the source as it is
// now). The session is tidied first, whatever the failure's position.
clsDBVexaMODA::Comprobacion clsDBVexaMODA::ComprobarTabla(const QString& destino, const QString& origen,
                                                         const QString& columnas, bool identidad, bool xactAbort)
{
    Comprobacion c;
    const bool misma = ruta().conDestino && ruta().conDestino->State() == platform::db::adStateOpen;
    if (misma) DeshacerCopia(destino, true, identidad, xactAbort, false);
    std::optional<int32_t> filas;
    try {
        const std::shared_ptr<platform::db::Connection> conexion = ConexionDestinoTrasCorte();
        auto leer = [&](const QString& tabla) {
            auto rs = conexion->Execute(QStringLiteral("SELECT COUNT(*), CHECKSUM_AGG(BINARY_CHECKSUM(%1)) FROM %2")
                                            .arg(columnas.isEmpty() ? QStringLiteral("*") : columnas, tabla),
                                        nullptr, platform::db::adOptionUnspecified);
            const std::pair<int32_t, platform::Variant> r{rs->Fields(0).Value.toLong(), rs->Fields(1).Value};
            rs->Close();
            return r;
        };
        bool copiaDeSesion = false;
        if (misma) {
            auto rs = conexion->Execute(QStringLiteral("SELECT OBJECT_ID('tempdb..#CopiaTabla')"), nullptr,
                                        platform::db::adOptionUnspecified);
            copiaDeSesion = !rs->Fields(0).Value.isNull();
            rs->Close();
        }
        const auto tiene = leer(destino);
        filas = tiene.first;
        const auto nuevas = leer(copiaDeSesion ? QStringLiteral("#CopiaTabla") : origen);
        if (copiaDeSesion)
            DeshacerCopia(destino, false, false, false, true);
        const bool iguales = !columnas.isEmpty() && tiene.first == nuevas.first &&
                             tiene.second.isNull() == nuevas.second.isNull() &&
                             (tiene.second.isNull() || tiene.second.toLong() == nuevas.second.toLong());
        const QString comparado = QStringLiteral("filas y CHECKSUM_AGG(BINARY_CHECKSUM(") + columnas + QStringLiteral(")) de ") +
                                  (copiaDeSesion ? QStringLiteral("las filas copiadas") : QStringLiteral("la tabla de origen"));
        if (iguales) {
            c.estado = Comprobacion::Refrescada;
            c.filas = tiene.first;
            c.texto = QStringLiteral("Se perdió la respuesta del servidor; la tabla está refrescada: ") + comparado +
                      QStringLiteral(" coinciden (") + QString::number(tiene.first) + QStringLiteral(" filas).");
        } else if (copiaDeSesion) {
            // One transaction held the emptying and the copy: without the new rows the table has its old ones.
            c.estado = Comprobacion::Conservada;
            c.texto = QStringLiteral("La tabla conserva sus filas. Comprobado: tiene ") + QString::number(tiene.first) +
                      QStringLiteral(" filas, y no coinciden sus ") + comparado + QStringLiteral(".");
        } else {
            c.texto = QStringLiteral("No se ha podido saber si la tabla tiene las filas nuevas (") + comparado +
                      QStringLiteral(" no coinciden): tiene ") + QString::number(tiene.first) + QStringLiteral(" filas.");
        }
    } catch (const platform::Error& e) {
        c.texto = QStringLiteral("No se ha podido saber si la tabla tiene las filas nuevas: ") +
                  (filas ? QStringLiteral("tiene ") + QString::number(*filas) + QStringLiteral(" filas; ")
                         : QStringLiteral("no se pudieron contar sus filas; ")) +
                  e.description();
    }
    return c;
}
