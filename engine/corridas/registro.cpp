#include "registro.h"

#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/ocultar.h"
#include "platform/privado.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace corridas {

namespace {

std::optional<QString> g_carpeta;

} // namespace

QString sinSecretos(QString texto)
{
    return platform::ocultar::texto(std::move(texto));
}

QString textoRegistro(const Ejecucion& ejecucion, const QString& caja)
{
    QString texto = ejecucion.ventana + QStringLiteral("\r\n") + QStringLiteral("Fecha: ") +
                    ejecucion.inicio.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + QStringLiteral("\r\n");
    for (const QString& linea : ejecucion.ruta) texto += linea + QStringLiteral("\r\n");
    texto += QStringLiteral("\r\n") + caja;
    return sinSecretos(texto);
}

QString carpetaEjecuciones()
{
    if (g_carpeta) return *g_carpeta;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("ejecuciones"));
}

void setCarpetaEjecuciones(std::optional<QString> carpeta)
{
    g_carpeta = std::move(carpeta);
}

QString rutaLibre(const QString& carpeta, const Ejecucion& ejecucion)
{
    const QDir dir(carpeta);
    const QString base = ejecucion.prefijo + QLatin1Char('_') + ejecucion.inicio.toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QString ruta = dir.filePath(base + QStringLiteral(".txt"));
    for (int n = 2; QFileInfo::exists(ruta); ++n) ruta = dir.filePath(base + QLatin1Char('_') + QString::number(n) + QStringLiteral(".txt"));
    return ruta;
}

bool guardarRegistro(const QString& ruta, const Ejecucion& ejecucion, const QString& caja)
{
    return platform::privado::escribir(ruta, textoRegistro(ejecucion, caja).toUtf8());
}

QString avisoGuardada(const QString& ruta)
{
    return ruta.isEmpty() ? avisoNoGuardada() : QLatin1String(kGuardadoEn) + QDir::toNativeSeparators(ruta);
}

QString avisoNoGuardada()
{
    return QStringLiteral("ADVERTENCIA [Guardar]: no se ha podido guardar el resultado en ") +
           QDir::toNativeSeparators(carpetaEjecuciones());
}

QString guardarEjecucion(const Ejecucion& ejecucion, const QString& caja)
{
    const QString carpeta = carpetaEjecuciones();
    if (!platform::privado::carpeta(carpeta)) return {};
    const QString ruta = rutaLibre(carpeta, ejecucion);
    return guardarRegistro(ruta, ejecucion, caja) ? ruta : QString();
}

QString nombreServidor(const platform::db::Connection* conexion)
{
    try {
        return conexion ? conexion->property(QStringLiteral("Server Name")) : QString();
    } catch (const platform::Error&) {
        return QString();
    }
}

} // namespace corridas
