#include "resultado.h"

#include "fuentes.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/error.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace ventanas {

void ponerColor(QWidget& control, const QColor& color)
{
    QPalette paleta = control.palette();
    paleta.setColor(QPalette::WindowText, color);
    control.setPalette(paleta);
}

void mostrarConexion(QLabel& etiqueta, bool bConectada)
{
    etiqueta.setText(bConectada ? QStringLiteral("Conectada") : QStringLiteral("No Conectada"));
    ponerColor(etiqueta, bConectada ? kVerde : kRojoOscuro);
}

QString nombreServidor(const platform::db::Connection* conexion)
{
    try {
        return conexion ? conexion->property(QStringLiteral("Server Name")) : QString();
    } catch (const platform::Error&) {
        return QString();
    }
}

QString textoCaja(const platform::db::Recordset& rs)
{
    auto campo = [&](const char* nombre, int ancho) {
        return rs.Fields(QString::fromLatin1(nombre)).Value.toString().leftJustified(ancho, QLatin1Char(' '), true);
    };
    return campo("Almacen", 4) + campo("Codigo", 3) + QStringLiteral("  ") + campo("Host", 20) + campo("Descripcion", 30);
}

clsTPV registroCaja(const platform::db::Recordset& rs)
{
    clsTPV tpv;
    tpv.setCodigo(rs.Fields(QStringLiteral("Codigo")).Value.toInteger());
    tpv.setHost(rs.Fields(QStringLiteral("Host")).Value.toString());
    tpv.setAlmacen(rs.Fields(QStringLiteral("Almacen")).Value.toInteger());
    return tpv;
}

QString textoLinea(const QString& nombre, const QString& detalle)
{
    return (detalle.isEmpty() ? nombre : nombre.leftJustified(50, QLatin1Char(' '), true) + detalle) +
           QStringLiteral("\r\n");
}

QString detalleRegistros(int32_t filas, const QString& sufijo, bool fallida)
{
    return QString::number(filas) + QStringLiteral("  Registros") + sufijo + (fallida ? QStringLiteral(" (ERROR)") : QString());
}

void prepararCaja(QPlainTextEdit& caja)
{
    caja.setReadOnly(true);
    caja.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    caja.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    caja.setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    caja.setFont(letraFija());
}

QString anadirLinea(QPlainTextEdit& caja, const QString& nombre, const QString& detalle)
{
    const QString linea = textoLinea(nombre, detalle);
    // The box shows each CR LF as one line break.
    QTextCursor final(caja.document());
    final.movePosition(QTextCursor::End);
    final.insertText(QString(linea).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    caja.moveCursor(QTextCursor::End);
    caja.ensureCursorVisible();
    return linea;
}

} // namespace ventanas
