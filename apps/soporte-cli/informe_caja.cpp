#include "informe_caja.h"

#include "progreso.h"

#include "platform/ocultar.h"

namespace cli {

namespace {

QJsonValue textoONulo(const QString& texto)
{
    return texto.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(texto);
}

QString sinFinDeLinea(QString texto)
{
    while (texto.endsWith(u'\n') || texto.endsWith(u'\r')) texto.chop(1);
    return texto;
}

QJsonValue numeroONulo(const std::optional<int64_t>& n)
{
    return n ? QJsonValue(qint64(*n)) : QJsonValue(QJsonValue::Null);
}

QJsonObject cuentaJson(const conteo::Cuenta& c)
{
    return {{QStringLiteral("filas"), numeroONulo(c.filas)},
            {QStringLiteral("suma"), numeroONulo(c.suma)},
            {QStringLiteral("sumada"), c.sumada},
            {QStringLiteral("error"), textoONulo(c.error)}};
}

} // namespace

QString nombreDesenlace(DesenlaceTabla d)
{
    switch (d) {
    case DesenlaceTabla::Copiada: return QStringLiteral("copiada");
    case DesenlaceTabla::Creada: return QStringLiteral("creada");
    case DesenlaceTabla::FallidaConservada: return QStringLiteral("fallida_conservada");
    case DesenlaceTabla::Fallida: break;
    }
    return QStringLiteral("fallida");
}

InformeCaja::InformeCaja(std::function<void(const QString&)> linea, Progreso& progreso)
    : corridas::FormatoResultado([this](const QString& nombre, const QString& detalle) { escribir(nombre, detalle); }),
      mLinea(std::move(linea)), mProgreso(progreso)
{
}

void InformeCaja::escribir(const QString& nombre, const QString& detalle)
{
    // As every text the program shows: no secret it holds, no password of a connection string.
    const QString texto = platform::ocultar::texto(corridas::textoLinea(nombre, detalle));
    mCaja += texto;
    mProgreso.limpiar();
    if (mLinea) mLinea(sinFinDeLinea(texto));
}

void InformeCaja::fallo(const QString& etiqueta, const QString& descripcion)
{
    escribir(etiqueta + descripcion, QString());
    mErroresJson.append(QJsonObject{{QStringLiteral("paso"), etiqueta}, {QStringLiteral("error"), descripcion}});
}

void InformeCaja::pase(corridas::Pase p)
{
    switch (p) {
    case corridas::Pase::Importacion: mPase = QStringLiteral("importacion"); break;
    case corridas::Pase::LecturaPuente: mPase = QStringLiteral("lectura_puente"); break;
    case corridas::Pase::ExportacionPuente: mPase = QStringLiteral("exportacion_puente"); break;
    case corridas::Pase::Reparacion: mPase = QStringLiteral("reparacion"); break;
    }
    FormatoResultado::pase(p);
}

void InformeCaja::tabla(const ResultadoTabla& r)
{
    mTablasJson.append(QJsonObject{{QStringLiteral("tabla"), r.nombre},
                                   {QStringLiteral("pase"), mPase},
                                   {QStringLiteral("resultado"), nombreDesenlace(r.desenlace)},
                                   {QStringLiteral("filas"), qint64(r.filas)},
                                   {QStringLiteral("error"), textoONulo(r.error)},
                                   {QStringLiteral("sinDefinicion"), r.sinDefinicion}});
    if (r.fallida()) ++mFallidas;
    mEnTabla = true;
    FormatoResultado::tabla(r);
    mEnTabla = false;
}

void InformeCaja::error(const QString& paso, const QString& descripcion)
{
    // A table's own error is in its entry of "tablas".
    if (!mEnTabla) {
        mErroresJson.append(QJsonObject{{QStringLiteral("paso"), paso}, {QStringLiteral("error"), descripcion}});
        if (paso.contains(QStringLiteral("Tickets"), Qt::CaseInsensitive)) mErrorTickets = descripcion;
    }
    FormatoResultado::error(paso, descripcion);
}

void InformeCaja::linea(const QString& nombre, const QString& detalle)
{
    // The step writes its line once the tickets are in (the bridge run without a detail).
    if (nombre == QStringLiteral("Recuperando Tickets")) mTicketsTerminados = true;
    // The repair writes its counters' lines as it goes; an update keeps them for the summary.
    if (detalle.isEmpty() && nombre.startsWith(QStringLiteral("Contadores ")) && !mContadores.contains(nombre))
        mContadores << nombre;
    FormatoResultado::linea(nombre, detalle);
}

void InformeCaja::contadores(const QStringList& lineas)
{
    for (const QString& l : lineas)
        if (!mContadores.contains(l)) mContadores << l;
    FormatoResultado::contadores(lineas);
}

void InformeCaja::fin(corridas::Fin f, const QStringList& estado)
{
    mTerminada = f == corridas::Fin::Terminada;
    mCancelada = f == corridas::Fin::Cancelada;
    mEstado = estado;
    mProgreso.paso(QString());
    FormatoResultado::fin(f, estado);
}

void InformeCaja::progreso(const QString& tabla, int n, int total)
{
    mProgreso.tabla(tabla, n, total);
}

void InformeCaja::paso(const QString& texto)
{
    mProgreso.paso(texto);
}

void InformeCaja::conectando(const QString& texto)
{
    mProgreso.paso(texto);
}

void InformeCaja::cifrado(const QStringList& lineas)
{
    for (const QString& l : lineas)
        if (!mCifrado.contains(l)) mCifrado << l;
}

void InformeCaja::verificacion(const verificacion::Resultado& v)
{
    for (const verificacion::Tabla& t : v.tablas)
        mVerificadasJson.append(QJsonObject{{QStringLiteral("tabla"), t.nombre},
                                            {QStringLiteral("pase"), mPase},
                                            {QStringLiteral("origen"), cuentaJson(t.origen)},
                                            {QStringLiteral("destino"), cuentaJson(t.destino)},
                                            {QStringLiteral("columnas"), textoONulo(t.origen.columnas)},
                                            {QStringLiteral("iguales"), t.iguales()},
                                            {QStringLiteral("diferencia"), t.iguales() ? QJsonValue(QJsonValue::Null)
                                                                                       : QJsonValue(t.diferencia())}});
    if (!mVerificacion) mVerificacion = v;
    else mVerificacion->sumar(v);
    FormatoResultado::verificacion(v);
}

QJsonValue InformeCaja::verificacionJson() const
{
    if (!mVerificacion) return QJsonValue(QJsonValue::Null);
    return QJsonObject{{QStringLiteral("conSuma"), mVerificacion->conSuma},
                       {QStringLiteral("verificadas"), int(mVerificacion->tablas.size())},
                       {QStringLiteral("iguales"), mVerificacion->iguales()},
                       {QStringLiteral("distintas"), mVerificacion->distintas()},
                       {QStringLiteral("linea"), mVerificacion->linea()},
                       {QStringLiteral("tablas"), mVerificadasJson}};
}

QJsonArray InformeCaja::contadoresJson() const
{
    // The engine's lines on each counter table: "Contadores recuperados: T", "Contadores sin datos en
    // el servidor: T", "Contadores NO recuperados: T: motivo"; a last warning line names no table.
    struct Clase {
        QString prefijo, estado;
    };
    static const Clase clases[] = {
        {QStringLiteral("Contadores recuperados: "), QStringLiteral("recuperados")},
        {QStringLiteral("Contadores sin datos en el servidor: "), QStringLiteral("sin_datos")},
        {QStringLiteral("Contadores NO recuperados: "), QStringLiteral("no_recuperados")},
    };
    QJsonArray tablas;
    for (const QString& l : mContadores)
        for (const Clase& c : clases)
            if (l.startsWith(c.prefijo)) {
                const QString resto = l.mid(c.prefijo.size());
                const bool conMotivo = c.estado == QStringLiteral("no_recuperados");
                const QString tabla = conMotivo ? resto.section(QStringLiteral(": "), 0, 0) : resto.section(u' ', 0, 0);
                tablas.append(QJsonObject{{QStringLiteral("tabla"), tabla},
                                          {QStringLiteral("resultado"), c.estado},
                                          {QStringLiteral("motivo"), conMotivo ? textoONulo(resto.section(QStringLiteral(": "), 1))
                                                                               : QJsonValue(QJsonValue::Null)},
                                          {QStringLiteral("linea"), l}});
            }
    return tablas;
}

QJsonObject InformeCaja::ticketsJson() const
{
    return {{QStringLiteral("terminado"), mTicketsTerminados}, {QStringLiteral("error"), textoONulo(mErrorTickets)}};
}

} // namespace cli
