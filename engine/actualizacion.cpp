#include "clsdbvexamoda.h"

#include "platform/sistema/sistema.h"

#include <QThread>

namespace {

class ProcesoIniciado final : public corridas::ProcesoActualizador {
public:
    explicit ProcesoIniciado(qint64 pid) : m_pid(pid) {}
    bool terminado() const override { return platform::sistema::procesoTerminado(m_pid); }
    bool esperar(const std::function<bool()>& parar) override
    {
        while (!terminado()) {
            if (parar && parar()) return false;
            QThread::msleep(100);
        }
        return true;
    }

private:
    qint64 m_pid;
};

} // namespace

std::unique_ptr<corridas::ProcesoActualizador> clsDBVexaMODA::ActualizarBaseDatos(const QString& Path_VexaDDUPDATE)
{
    try {
        const QString carpeta = Path_VexaDDUPDATE.left(Path_VexaDDUPDATE.lastIndexOf(QLatin1Char('\\')) + 1);
        // The updater's interface: five unquoted arguments, the password among them.
        const QString linea = Path_VexaDDUPDATE + QStringLiteral(" ") + ruta().srvDestino + QStringLiteral("  ") + ruta().dbDestino +
                              QStringLiteral(" ") + mstrSNP_File + QStringLiteral(" ") + mstrUsuarioSQL + QStringLiteral(" ") +
                              mstrPasswordSQL;
        return std::make_unique<ProcesoIniciado>(platform::sistema::iniciarProceso(linea, carpeta));
    } catch (const platform::Error& e) {
        avisarError(QStringLiteral("ActualizarBaseDatos"), e.description());
    }
    return nullptr;
}
