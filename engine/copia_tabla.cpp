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
    const QString destino = suelto(mstrDBDestino) + QStringLiteral(".dbo.") + suelto(strTabla);
    bool identidadActiva = false;
    try {
        const QString servidor = strServidor.isEmpty() ? mstrSrvOrigen : strServidor;
        const QString baseDatos = strBaseDatos.isEmpty() ? mstrDBOrigen : strBaseDatos;

        if (!ExisteTabla(strTabla)) {
            ultimoSQL = QStringLiteral("SELECT * INTO [") + corchetes(mstrDBDestino) + QStringLiteral("].dbo.[") +
                        corchetes(strTabla) + QStringLiteral("] FROM [") + corchetes(mstrSrvOrigen) + QStringLiteral("].") +
                        suelto(mstrDBOrigen) + QStringLiteral(".dbo.[") + corchetes(strTabla) + QStringLiteral("] WHERE 1=2");
            ConexionDestino()->Execute(ultimoSQL, nullptr, platform::db::adOptionUnspecified);
        }

        bool bIdentidad = false;
        bool bDesdeCentral = mstrServidorVexaGEST == servidor;
        const QString columnas = GetSELECT(strTabla, bIdentidad, bDesdeCentral);

        ultimoSQL = QStringLiteral("TRUNCATE TABLE ") + destino;
        ConexionDestino()->Execute(ultimoSQL, nullptr, platform::db::adOptionUnspecified);

        // Wait until the emptied table reads empty, for at most the engine's limit.
        ultimoSQL = QStringLiteral("SELECT COUNT(*) FROM ") + destino;
        auto rs = ConexionDestino()->Execute(ultimoSQL, nullptr, platform::db::adOptionUnspecified);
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
            rs = ConexionDestino()->Execute(ultimoSQL, nullptr, platform::db::adOptionUnspecified);
        }
        if (rs->State() == platform::db::adStateOpen) rs->Close();
        rs.reset();

        if (bIdentidad) {
            ultimoSQL = QStringLiteral(" SET IDENTITY_INSERT ") + destino + QStringLiteral(" ON");
            ConexionDestino()->Execute(ultimoSQL, nullptr, platform::db::adOptionUnspecified);
            identidadActiva = true;
        }

        ultimoSQL = QStringLiteral("INSERT INTO ") + destino + QStringLiteral(" (") + columnas + QStringLiteral(") SELECT ") +
                    columnas + QStringLiteral(" FROM [") + corchetes(servidor) + QStringLiteral("].[") + corchetes(baseDatos) +
                    QStringLiteral("].dbo.[") + corchetes(strTabla) + QStringLiteral("] ") + strFiltro;
        int32_t filas = 0;
        ConexionDestino()->Execute(ultimoSQL, &filas, platform::db::adOptionUnspecified);

        ultimoSQL = QStringLiteral("SET IDENTITY_INSERT ") + destino + QStringLiteral(" OFF");
        if (bIdentidad) {
            ConexionDestino()->Execute(ultimoSQL, nullptr, platform::db::adOptionUnspecified);
            identidadActiva = false;
        }
        return filas;
    } catch (const platform::Error& e) {
        // The server allows identity insertion for one table per connection,
        // so leaving it on would fail the next identity table too. A connection
        // lost meanwhile is closed and took the setting with it.
        if (identidadActiva && mconDestino && mconDestino->State() == platform::db::adStateOpen) {
            try {
                mconDestino->Execute(QStringLiteral("SET IDENTITY_INSERT ") + destino + QStringLiteral(" OFF"), nullptr,
                                     platform::db::adOptionUnspecified);
            } catch (const platform::Error&) {
            }
        }
        ++mTablasFallidas;
        modPrincipal::EscribirLog(QStringLiteral("Ultimo SQL Lanzado: \r\n") + ultimoSQL);
        emit Error(QStringLiteral("Importar Tabla  (0)") + strTabla, e.description());
        return 0;
    }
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
            if (!bIdentidad) bIdentidad = rs.Fields(1).Value.toBoolean();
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
