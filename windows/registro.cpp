#include "registro.h"

#include "platform/ui/ui.h"

#include <QDir>
#include <QStandardPaths>

namespace ventanas {

namespace {

std::optional<QString> g_documentos;

} // namespace

QString carpetaDocumentos()
{
    if (g_documentos) return *g_documentos;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void setCarpetaDocumentos(std::optional<QString> carpeta)
{
    g_documentos = std::move(carpeta);
}

void guardarDondeElija(const corridas::Ejecucion& ejecucion, const QString& caja)
{
    using namespace platform::ui;
    const QString propuesta = corridas::rutaLibre(carpetaDocumentos(), ejecucion);
    const QString ruta = current().GetSaveFileName(QStringLiteral("Guardar resultado"), propuesta);
    if (ruta.isEmpty()) return;
    if (!corridas::guardarRegistro(ruta, ejecucion, caja))
        current().MsgBox(QStringLiteral("No se ha podido guardar el resultado en ") + QDir::toNativeSeparators(ruta), vbCritical,
                         QStringLiteral("Guardar"));
}

} // namespace ventanas
