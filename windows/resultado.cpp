#include "resultado.h"

#include "engine/corridas/cajas.h"
#include "engine/corridas/formato.h"
#include "platform/ui/ui.h"

#include "fuentes.h"

#include "platform/ocultar.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTimer>

namespace ventanas {

void ponerColor(QWidget& control, const QColor& color)
{
    QPalette paleta = control.palette();
    paleta.setColor(QPalette::WindowText, color);
    control.setPalette(paleta);
}

QString textoNoConectada()
{
    return QStringLiteral("No Conectada");
}

bool confirmarSinRespuesta(const QStringList& cajas)
{
    using namespace platform::ui;
    return current().MsgBox(cajas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n¿Desea continuar de todos modos?"),
                            vbYesNo + vbExclamation + vbDefaultButton2) == vbYes;
}

void mostrarConexion(QLabel& etiqueta, bool bConectada)
{
    etiqueta.setText(bConectada ? QStringLiteral("Conectada") : textoNoConectada());
    ponerColor(etiqueta, bConectada ? kVerde : kRojoOscuro);
}

QString textoCaja(const corridas::CajaCentral& c)
{
    const auto campo = [](const QString& valor, int ancho) { return valor.leftJustified(ancho, QLatin1Char(' '), true); };
    return campo(c.almacen, 4) + campo(c.codigo, 3) + QStringLiteral("  ") + campo(c.host, 20) + campo(c.descripcion, 30);
}

void prepararCaja(QPlainTextEdit& caja)
{
    caja.setReadOnly(true);
    caja.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    caja.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    caja.setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    caja.setFont(letraFija());
}

namespace {

// The lines a box has been given and not yet shown: a line after a quiet spell
// shows at once, the ones that follow it within a frame (16 ms) together at
// its end, so that a long run costs the box one layout and one scroll a frame.
class Pendientes final : public QObject {
public:
    explicit Pendientes(QPlainTextEdit& caja) : QObject(&caja), m_caja(caja)
    {
        setObjectName(QStringLiteral("lineasPendientes"));
        m_espera.setSingleShot(true);
        QObject::connect(&m_espera, &QTimer::timeout, this, [this] { escribir(); });
    }

    void anadir(const QString& texto)
    {
        m_texto += texto;
        if (m_espera.isActive()) return;
        const qint64 desde = m_ultima.isValid() ? m_ultima.elapsed() : kFotograma;
        if (desde >= kFotograma) escribir();
        else m_espera.start(int(kFotograma - desde));
    }

    void escribir()
    {
        m_espera.stop();
        m_ultima.start();
        if (m_texto.isEmpty()) return;
        // The box shows each CR LF as one line break.
        QTextCursor final(m_caja.document());
        final.movePosition(QTextCursor::End);
        final.insertText(m_texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        m_texto.clear();
        m_caja.moveCursor(QTextCursor::End);
        m_caja.ensureCursorVisible();
    }

    static Pendientes& de(QPlainTextEdit& caja)
    {
        auto* p = caja.findChild<QObject*>(QStringLiteral("lineasPendientes"), Qt::FindDirectChildrenOnly);
        return p ? *static_cast<Pendientes*>(p) : *new Pendientes(caja);
    }

private:
    static constexpr qint64 kFotograma = 16;
    QPlainTextEdit& m_caja;
    QString m_texto;
    QTimer m_espera;
    QElapsedTimer m_ultima;
};

} // namespace

QString anadirLinea(QPlainTextEdit& caja, const QString& nombre, const QString& detalle)
{
    const QString linea = platform::ocultar::texto(corridas::textoLinea(nombre, detalle));
    Pendientes::de(caja).anadir(linea);
    return linea;
}

void mostrarPendientes(QPlainTextEdit& caja)
{
    Pendientes::de(caja).escribir();
}

} // namespace ventanas
