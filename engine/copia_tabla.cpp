#include "clsdbvexamoda.h"

#include "nombres.h"
#include "platform/db/recordset.h"
#include "platform/ui/ui.h"
#include "startup/modprincipal.h"

#include <QElapsedTimer>
#include <QThread>

using namespace nombres;
using platform::db::Recordset;

int32_t clsDBVexaMODA::ImportarTabla(const QString& strTabla, const QString& strServidor, const QString& strBaseDatos,
                                     const QString& strFiltro)
{
    QString ultimoSQL;
    const QString destino = tablaDestino(strTabla);
    // How far the copy went, so that a failure undoes exactly what was started.
    bool tablaPresente = false;
    bool temporalPedida = false;
    bool xactAbort = false;
    bool transaccion = false;
    bool identidadActiva = false;
    bool confirmando = false;
    auto ejecutar = [this, &ultimoSQL](const QString& sql, int32_t* filas = nullptr) {
        ultimoSQL = sql;
        return ConexionDestino()->Execute(ultimoSQL, filas, platform::db::adOptionUnspecified);
    };
    try {
        const QString servidor = strServidor.isEmpty() ? mstrSrvOrigen : strServidor;
        const QString baseDatos = strBaseDatos.isEmpty() ? mstrDBOrigen : strBaseDatos;

        if (!ExisteTabla(strTabla)) {
            ejecutar(QStringLiteral("SELECT * INTO [%1].dbo.[%2] FROM [%3].%4.dbo.[%2] WHERE 1=2")
                         .arg(corchetes(mstrDBDestino), corchetes(strTabla), corchetes(mstrSrvOrigen),
                              suelto(mstrDBOrigen)));
        }
        tablaPresente = true;

        bool bIdentidad = false;
        bool bDesdeCentral = mstrServidorVexaGEST == servidor;
        const QString columnas = GetSELECT(strTabla, bIdentidad, bDesdeCentral);

        // The source is read before the target is touched, and outside the
        // transaction: a linked-server read inside a local transaction would
        // need a distributed one.
        temporalPedida = true;
        ejecutar(QStringLiteral("SELECT %1 INTO #CopiaTabla FROM [%2].[%3].dbo.[%4] %5")
                     .arg(columnas, corchetes(servidor), corchetes(baseDatos), corchetes(strTabla), strFiltro));

        xactAbort = true;
        ejecutar(QStringLiteral("SET XACT_ABORT ON"));
        transaccion = true;
        ejecutar(QStringLiteral("BEGIN TRAN"));
        // A table that a foreign key references cannot be truncated, even with the key switched off.
        const bool referenciada = EsReferenciada(strTabla);
        int32_t borradas = 0;
        ejecutar((referenciada ? QStringLiteral("DELETE FROM %1") : QStringLiteral("TRUNCATE TABLE %1")).arg(destino), &borradas);

        // Wait until the emptied table reads empty, for at most the engine's limit.
        // On this session: another one would wait on the transaction's locks.
        const QString cuenta = QStringLiteral("SELECT COUNT(*) FROM %1").arg(destino);
        auto rs = ejecutar(cuenta);
        QElapsedTimer espera;
        espera.start();
        while (!rs->Eof() && rs->Fields(0).Value.toLong() != 0) {
            rs->Close();
            const int32_t limite = TiempoLimite();
            if (espera.elapsed() >= qint64(limite) * 1000)
                throw platform::Error(platform::errors::kTimeout,
                                      QStringLiteral("La tabla ") + strTabla + QStringLiteral(" no quedó vacía en ") +
                                          QString::number(limite) + QStringLiteral(" segundos."));
            platform::ui::current().DoEvents();
            QThread::msleep(50);
            rs = ejecutar(cuenta);
        }
        if (rs->State() == platform::db::adStateOpen) rs->Close();
        rs.reset();

        if (bIdentidad) {
            identidadActiva = true;
            ejecutar(QStringLiteral(" SET IDENTITY_INSERT %1 ON").arg(destino));
        }

        int32_t filas = 0;
        ejecutar(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM #CopiaTabla").arg(destino, columnas), &filas);

        if (bIdentidad) {
            ejecutar(QStringLiteral("SET IDENTITY_INSERT %1 OFF").arg(destino));
            identidadActiva = false;
            if (referenciada && (filas > 0 || borradas > 0)) ReiniciarIdentidad(destino, filas > 0, ultimoSQL);
        }
        confirmando = true;
        ejecutar(QStringLiteral("COMMIT TRAN"));
        transaccion = false;
        // The rows are in: a failure from here on only leaves the session to tidy.
        try {
            ejecutar(QStringLiteral("SET XACT_ABORT OFF"));
            xactAbort = false;
            ejecutar(QStringLiteral("DROP TABLE #CopiaTabla"));
        } catch (const platform::Error&) {
            DeshacerCopia(destino, false, false, xactAbort, true);
        }
        return filas;
    } catch (const platform::Error& e) {
        const bool deshecha = DeshacerCopia(destino, transaccion, identidadActiva, xactAbort, temporalPedida);
        // A COMMIT whose answer never came may have gone through.
        const bool conservada = tablaPresente && deshecha && !confirmando;
        ++mTablasFallidas;
        modPrincipal::EscribirLog(QStringLiteral("Ultimo SQL Lanzado: \r\n") + ultimoSQL);
        emit Error(QStringLiteral("Importar Tabla  (0)") + strTabla,
                   conservada ? e.description() + QStringLiteral(" La tabla conserva sus filas.") : e.description());
        return 0;
    }
}

// A DELETE keeps the identity where it was, and explicit values only ever
// raise it: it is set where a TRUNCATE and the same copy would have left it,
// after the highest value copied, or so that the next row gets the seed.
void clsDBVexaMODA::ReiniciarIdentidad(const QString& destino, bool copiadas, QString& ultimoSQL)
{
    auto ejecutar = [this, &ultimoSQL](const QString& sql) {
        ultimoSQL = sql;
        return ConexionDestino()->Execute(ultimoSQL, nullptr, platform::db::adOptionUnspecified);
    };
    const QString nombre = comillas(destino);
    auto rs = ejecutar(QStringLiteral("SELECT MAX(%1), MIN(%1), IDENT_SEED('%2'), IDENT_INCR('%2') FROM #CopiaTabla")
                           .arg(suelto(mColumnaIdentidad), nombre));
    const qlonglong semilla = rs->Fields(2).Value.toString().toLongLong();
    const qlonglong incremento = rs->Fields(3).Value.toString().toLongLong();
    // Nothing copied: MAX and MIN are NULL.
    const QString valor = copiadas ? rs->Fields(incremento < 0 ? 1 : 0).Value.toString() : QString::number(semilla - incremento);
    rs->Close();
    ejecutar(QStringLiteral("DBCC CHECKIDENT ('%1', RESEED, %2)").arg(nombre, valor));
}

bool clsDBVexaMODA::DeshacerCopia(const QString& destino, bool transaccion, bool identidad, bool xactAbort, bool temporal)
{
    // A connection lost meanwhile is closed: the server rolled its transaction
    // back and dropped its temporary table when the session ended.
    if (!mconDestino || mconDestino->State() != platform::db::adStateOpen) return true;
    auto intentar = [this](const QString& sql) {
        try {
            mconDestino->Execute(sql, nullptr, platform::db::adOptionUnspecified);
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

QString clsDBVexaMODA::GetSELECT(const QString& strTabla, bool& bIdentidad, bool& bDesdeCentral)
{
    try {
        const QString objeto = comillas(suelto(strTabla));
        const QString tabla = comillas(strTabla);
        // Computed and rowversion columns cannot be inserted into: the query
        // says which they are so that the list leaves them out.
        const QString propiedades = QStringLiteral(", (SELECT columnproperty (object_id ('dbo.") + objeto +
                                    QStringLiteral("' ),Column_name, 'IsComputed')) AS IsComputed, DATA_TYPE");
        QString consulta;
        if (bDesdeCentral) {
            consulta = QStringLiteral("SELECT COLUMN_NAME, (SELECT columnproperty (object_id ('dbo.") + objeto +
                       QStringLiteral("' ),Column_name, 'IsIdentity')) AS IsIdentity") + propiedades +
                       QStringLiteral(" FROM Information_Schema.Columns") + QStringLiteral(" WHERE table_name='") + tabla +
                       QStringLiteral("' AND COLUMN_NAME COLLATE Modern_Spanish_CI_AS IN ") +
                       QStringLiteral(" ( SELECT COLUMN_NAME COLLATE Modern_Spanish_CI_AS") + QStringLiteral("  FROM [") +
                       corchetes(mstrServidorVexaGEST) + QStringLiteral("].") + suelto(modPrincipal::strDBCentral) +
                       QStringLiteral(".Information_Schema.Columns WHERE table_name='") + tabla + QStringLiteral("')");
        } else {
            consulta = QStringLiteral("SELECT Column_name, (SELECT columnproperty (object_id ('dbo.") + objeto +
                       QStringLiteral("' ),Column_name, 'IsIdentity')) AS IsIdentity") + propiedades +
                       QStringLiteral(" FROM Information_Schema.Columns  WHERE Table_Name='") + tabla + QStringLiteral("'");
        }
        Recordset rs;
        rs.Open(consulta, *ConexionDestino(), platform::db::adOpenForwardOnly, platform::db::adLockOptimistic,
                platform::db::adOptionUnspecified);
        QString lista;
        while (!rs.Eof()) {
            if (!bIdentidad && rs.Fields(1).Value.toBoolean()) {
                bIdentidad = true;
                mColumnaIdentidad = rs.Fields(0).Value.toString();
            }
            const bool calculada = rs.Fields(2).Value.toLong() == 1;
            const bool rowversion = rs.Fields(3).Value.toString().compare(QStringLiteral("timestamp"), Qt::CaseInsensitive) == 0;
            if (!calculada && !rowversion) lista += QStringLiteral(", ") + suelto(rs.Fields(0).Value.toString());
            rs.MoveNext();
        }
        rs.Close();
        return lista.mid(1);
    } catch (const platform::Error& e) {
        throw e.tagged(QStringLiteral("GetSELECT(0) "));
    }
}

bool clsDBVexaMODA::ExisteTabla(const QString& strTabla)
{
    Recordset rs;
    rs.Open(QStringLiteral("SELECT table_name FROM Information_Schema.Tables WHERE table_name ='") +
                nombres::comillas(strTabla) + QStringLiteral("'"),
            *ConexionDestino(), platform::db::adOpenForwardOnly, platform::db::adLockOptimistic,
            platform::db::adOptionUnspecified);
    const bool existe = !rs.Eof();
    rs.Close();
    return existe;
}
