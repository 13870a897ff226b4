#include "clsdbvexamoda.h"

#include "nombres.h"
#include "platform/db/recordset.h"
#include "platform/ui/ui.h"
#include "util/clsutil.h"

#include <optional>

using namespace nombres;
using namespace platform::ui;

namespace {

constexpr int kPreguntaSiNo = vbYesNo + vbExclamation;         // 52
constexpr int kReintentarCancelar = vbRetryCancel + vbCritical;  // 21
constexpr int32_t kNadaCopiado = -2147221502;                    // 0x80040002

} // namespace

void clsDBVexaMODA::ActivarModoEmergencia()
{
    auto master = GetConnection(mstrSrvOrigen, QStringLiteral("master"));
    if (ObtenerVersionServidor(*master) == QStringLiteral("2000")) {
        master->Execute(QStringLiteral("sp_configure 'allow updates', 1 reconfigure with override "), nullptr,
                        platform::db::adOptionUnspecified);
        // The system catalog must not stay writable for everyone after the repair.
        auto cerrarCatalogo = [&] {
            master->Execute(QStringLiteral("sp_configure 'allow updates', 0 reconfigure with override"), nullptr,
                            platform::db::adOptionUnspecified);
        };
        try {
            master->Execute(QStringLiteral("UPDATE sysdatabases set status = status | -32768 WHERE name = '") +
                                comillas(mstrDBOrigen) + QStringLiteral("'"),
                            nullptr, platform::db::adOptionUnspecified);
        } catch (const platform::Error&) {
            try {
                cerrarCatalogo();
            } catch (const platform::Error&) {
            }
            throw;
        }
        cerrarCatalogo();
    } else {
        master->Execute(QStringLiteral("ALTER DATABASE ") + suelto(mstrDBOrigen) + QStringLiteral(" SET EMERGENCY"), nullptr,
                        platform::db::adOptionUnspecified);
    }
    master->Close();
}

void clsDBVexaMODA::RepararBD()
{
    ComprobarBasesDatos();
    CrearDBDestino();
    ActivarModoEmergencia();
    const ResultadoCopia copia = ImportarTodasTablas();
    if (copia.tablas > 0 && copia.fallidas == copia.tablas)
        throw platform::Error(kNadaCopiado, QStringLiteral("No se copió ninguna tabla de ") + mstrDBOrigen + QStringLiteral(" a ") +
                                                mstrDBDestino + QStringLiteral(": no se elimina la base de datos origen."));

    if (current().MsgBox(QStringLiteral("Se va a eliminar la base de datos origen: ") + mstrDBOrigen + QStringLiteral("\r\n") +
                             QStringLiteral("VERIFICAR que se realizo correctamente la copia de los datos en ") + mstrDBDestino +
                             QStringLiteral("\r\n") + QStringLiteral("Si para continuar"),
                         kPreguntaSiNo) != vbYes)
        return;

    // From here on a failing step does not stop the repair.
    auto repetir = [&](const QString& sentencia, const QString& aviso) {
        int respuesta = vbRetry;
        std::optional<platform::Error> fallo;
        do {
            fallo.reset();
            try {
                ConexionDestino()->Execute(sentencia, nullptr, platform::db::adOptionUnspecified);
            } catch (const platform::Error& e) {
                fallo = e;
                respuesta = current().MsgBox(aviso + mstrDBOrigen + QStringLiteral("\r\n") + e.description(), kReintentarCancelar);
            }
        } while (fallo && respuesta == vbRetry);
    };
    repetir(QStringLiteral("DROP DATABASE ") + suelto(mstrDBOrigen), QStringLiteral("No se pudo eliminar la base de datos ."));
    repetir(QStringLiteral("CREATE DATABASE ") + suelto(mstrDBOrigen), QStringLiteral("No se pudo crear la base de datos ."));

    std::swap(mstrDBOrigen, mstrDBDestino);
    emit ImportInfo(QStringLiteral("Copiando datos desde ") + mstrDBOrigen + QStringLiteral(" a ") + mstrDBDestino);

    auto soltarDestino = [&] {
        if (mconDestino && mconDestino->State() == platform::db::adStateOpen) {
            try {
                mconDestino->Close();
            } catch (const platform::Error&) {
            }
        }
    };
    soltarDestino();
    mconDestino.reset();

    // The scratch database is now the only copy: a copy back that failed as a
    // whole is said before anyone is asked to drop it.
    const QString copiaAtras = QStringLiteral("Copiando datos a ") + mstrDBDestino;
    try {
        const ResultadoCopia vuelta = ImportarTodasTablas();
        if (vuelta.tablas > 0 && vuelta.fallidas == vuelta.tablas)
            emit Error(copiaAtras, QStringLiteral("No se copió ninguna tabla de ") + mstrDBOrigen + QStringLiteral(" a ") +
                                       mstrDBDestino + QStringLiteral("."));
    } catch (const platform::Error& e) {
        emit Error(copiaAtras, e.description());
    }

    try {
        clsUtil util;
        ActualizarBaseDatos(util.ObtenerPath_VexaDBUPDATE());
    } catch (const platform::Error&) {
    }

    if (current().MsgBox(QStringLiteral("Desea eliminar la base de datos: ") + mstrDBOrigen, kPreguntaSiNo) != vbYes) return;

    soltarDestino();
    try {
        ConexionDestino()->Execute(QStringLiteral("DROP DATABASE ") + suelto(mstrDBOrigen), nullptr,
                                   platform::db::adOptionUnspecified);
    } catch (const platform::Error& e) {
        emit Error(QStringLiteral("Eliminar ") + mstrDBOrigen, e.description());
    }
}
