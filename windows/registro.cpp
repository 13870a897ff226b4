#include "registro.h"

#include "platform/ocultar.h"
#include "platform/privado.h"
#include "platform/ui/ui.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>

namespace ventanas {

namespace {

std::optional<QString> g_carpeta;
std::optional<QString> g_documentos;

// "<prefijo>_yyyyMMdd_HHmmss.txt" in carpeta, then "_2", "_3"... for a name taken.
QString nombreLibre(const QDir& carpeta, const Ejecucion& ejecucion)
{
    const QString base = ejecucion.prefijo + QLatin1Char('_') + ejecucion.inicio.toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QString ruta = carpeta.filePath(base + QStringLiteral(".txt"));
    for (int n = 2; QFileInfo::exists(ruta); ++n) ruta = carpeta.filePath(base + QLatin1Char('_') + QString::number(n) + QStringLiteral(".txt"));
    return ruta;
}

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

bool guardarRegistro(const QString& ruta, const Ejecucion& ejecucion, const QString& caja)
{
    return platform::privado::escribir(ruta, textoRegistro(ejecucion, caja).toUtf8());
}

QString avisoGuardada(const QString& ruta)
{
    return ruta.isEmpty() ? avisoNoGuardada() : QLatin1String(kGuardadoEn) + QDir::toNativeSeparators(ruta);
}

QString carpetaDocumentos()
{
    if (g_documentos) return *g_documentos;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void setCarpetaDocumentos(std::optional<QString> carpeta)
{
    g_documentos = std::move(carpeta);
}

QString avisoNoGuardada()
{
    return QStringLiteral("ADVERTENCIA [Guardar]: no se ha podido guardar el resultado en ") +
           QDir::toNativeSeparators(carpetaEjecuciones());
}

void guardarDondeElija(const Ejecucion& ejecucion, const QString& caja)
{
    using namespace platform::ui;
    const QString propuesta = nombreLibre(QDir(carpetaDocumentos()), ejecucion);
    const QString ruta = current().GetSaveFileName(QStringLiteral("Guardar resultado"), propuesta);
    if (ruta.isEmpty()) return;
    if (!guardarRegistro(ruta, ejecucion, caja))
        current().MsgBox(QStringLiteral("No se ha podido guardar el resultado en ") + QDir::toNativeSeparators(ruta), vbCritical,
                         QStringLiteral("Guardar"));
}

QString guardarEjecucion(const Ejecucion& ejecucion, const QString& caja)
{
    const QDir carpeta(carpetaEjecuciones());
    if (!platform::privado::carpeta(carpeta.path())) return {};
    const QString ruta = nombreLibre(carpeta, ejecucion);
    return guardarRegistro(ruta, ejecucion, caja) ? ruta : QString();
}

} // namespace ventanas
