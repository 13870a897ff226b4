#include "formato.h"

#include "engine/clsdbvexamoda.h"
#include "textos.h"

namespace corridas {

QString textoLinea(const QString& nombre, const QString& detalle)
{
    if (detalle.isEmpty()) return nombre + QStringLiteral("\r\n");
    // A name too long for its column is cut with an ellipsis and a blank, so
    // that it never runs into the detail, which still starts in column 51.
    const QString columna = nombre.size() < 50 ? nombre.leftJustified(50, QLatin1Char(' '))
                                                : nombre.left(48) + QChar(0x2026) + QLatin1Char(' ');
    return columna + detalle + QStringLiteral("\r\n");
}

QString detalleRegistros(int32_t filas, const QString& sufijo, bool fallida, bool sinDefinicion)
{
    return QString::number(filas) + QStringLiteral("  Registros") + sufijo + (fallida ? QStringLiteral(" (ERROR)") : QString()) +
           (sinDefinicion ? QStringLiteral(" (creada sin claves ni valores por defecto)") : QString());
}

FormatoResultado::FormatoResultado(Escritor escribir) : mEscribir(std::move(escribir))
{
    empezar();
}

void FormatoResultado::empezar()
{
    mTablas = 0;
    mErrores = 0;
    mSufijo = QStringLiteral(" importados");
    mContadores.clear();
    mVerificacion.reset();
}

void FormatoResultado::pase(Pase p)
{
    switch (p) {
    case Pase::LecturaPuente:
        mSufijo = QStringLiteral(" leidos");
        break;
    case Pase::ExportacionPuente:
        mTablas = 0;
        mSufijo = QStringLiteral(" importados");
        break;
    case Pase::Importacion:
    case Pase::Reparacion:
        mSufijo = QStringLiteral(" importados");
        break;
    }
}

void FormatoResultado::tabla(const ResultadoTabla& r)
{
    if (r.fallida() || !r.error.isEmpty()) error(r.etiquetaError.isEmpty() ? r.nombre : r.etiquetaError, r.error);
    linea(r.nombre, detalleRegistros(r.filas, mSufijo, r.fallida(), r.sinDefinicion));
    if (!r.fallida()) ++mTablas;
}

void FormatoResultado::error(const QString& paso, const QString& descripcion)
{
    linea(paso, QStringLiteral(" ERROR: ") + descripcion);
    ++mErrores;
}

void FormatoResultado::linea(const QString& nombre, const QString& detalle)
{
    if (mEscribir) mEscribir(nombre, detalle);
}

void FormatoResultado::info(const QString& texto)
{
    if (texto.startsWith(clsDBVexaMODA::TextoCopiaDeVuelta())) {
        linea(QStringLiteral("Tablas Importadas: ") + QString::number(mTablas), QString());
        linea(QString(), QString());
        mTablas = 0;
    }
    linea(texto, QString());
}

void FormatoResultado::aviso(const QString& texto)
{
    linea(texto, QString());
}

void FormatoResultado::configuracion(const QString& servidor, int32_t resultado)
{
    linea(QStringLiteral("Estableciendo configuración de la caja ") + servidor,
          resultado == -1  ? QStringLiteral("ERROR")
          : resultado == 0 ? QStringLiteral("No Configurado")
                           : QStringLiteral("Configurado"));
}

void FormatoResultado::contadores(const QStringList& lineas)
{
    mContadores = lineas;
}

void FormatoResultado::fin(Fin f, const QStringList& estado)
{
    linea(QString(), QString());
    linea(f == Fin::Cancelada ? lineaCancelada() : QStringLiteral("Importacion terminada"), QString());
    linea(QStringLiteral("Tablas Importadas: ") + QString::number(mTablas), QString());
    linea(QStringLiteral("Errores:           ") + QString::number(mErrores), QString());
    if (f == Fin::Terminada)
        for (const QString& l : mContadores) linea(l, QString());
    for (const QString& l : estado) linea(l, QString());
    if (f == Fin::Terminada && mVerificacion) {
        linea(mVerificacion->linea(), QString());
        for (const auto& t : mVerificacion->tablas)
            if (!t.iguales()) linea(t.nombre, t.diferencia());
    }
}

void FormatoResultado::verificacion(const verificacion::Resultado& v)
{
    if (!mVerificacion) mVerificacion = v;
    else mVerificacion->sumar(v);
}

} // namespace corridas
