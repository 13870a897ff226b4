#include "programa.h"

#include "argumentos.h"
#include "inicio.h"
#include "ordenes.h"
#include "salida.h"

#include "platform/error.h"
#include "platform/ui/ui.h"
#include "soporte_version.h"

#include <exception>

namespace cli {

namespace {

// The console's boxes for as long as the program runs.
class ConConsola {
public:
    ConConsola() { platform::ui::install(&m_consola); }
    ~ConConsola() { platform::ui::install(nullptr); }
    ConConsola(const ConConsola&) = delete;
    ConConsola& operator=(const ConConsola&) = delete;

private:
    InterfazConsola m_consola;
};

} // namespace

int ejecutar(const QStringList& argumentos, Interrupcion& interrupcion)
{
    try {
        const Linea linea = analizar(argumentos);
        if (linea.version) {
            aSalida(QStringLiteral("soporte-cli %1").arg(QLatin1String(kSoporteVersion)));
            return kHecho;
        }
        if (linea.ayuda) {
            aSalida(textoAyuda().trimmed());
            return kHecho;
        }
        const ConConsola consola;
        const Central central = abrirCentral();
        if (!central.conexion) return kFallida;
        switch (linea.orden) {
        case Orden::Cajas: return ordenCajas(linea, central);
        case Orden::Actualizar: return ordenActualizar(linea, central, interrupcion);
        case Orden::Comprobar: return ordenComprobar(linea, central, interrupcion);
        case Orden::Reparar: return ordenReparar(linea, central, interrupcion);
        }
        return kUso;
    } catch (const ErrorDeUso& e) {
        aErrores(QStringLiteral("soporte-cli: %1 (soporte-cli --ayuda muestra el uso)").arg(e.texto()));
        return kUso;
    } catch (const ErrorDeConfiguracion& e) {
        aErrores(QStringLiteral("soporte-cli: ") + e.texto());
        return kUso;
    } catch (const platform::Error& e) {
        aErrores(QStringLiteral("soporte-cli: ") + e.description());
        return kFallida;
    } catch (const std::exception& e) {
        aErrores(QStringLiteral("soporte-cli: ") + QString::fromLocal8Bit(e.what()));
        return kFallida;
    }
}

} // namespace cli
