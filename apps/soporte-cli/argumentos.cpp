#include "argumentos.h"

#include <QFile>

#include <map>
#include <vector>

namespace cli {

namespace {

struct Opcion {
    QString nombre;
    bool conValor;
};

// An order's name and the options it takes beside the common ones. An order
// that checks what an update would meet takes the update's own options, so
// they are one list.
struct DefinicionOrden {
    QString nombre;
    Orden orden;
    std::vector<Opcion> opciones;
};

std::vector<Opcion> opcionesActualizar()
{
    return {{QStringLiteral("aplicacion"), true},       {QStringLiteral("origen"), true},
            {QStringLiteral("destino"), true},          {QStringLiteral("destinos"), true},
            {QStringLiteral("puente"), false},          {QStringLiteral("eliminar-destino"), false},
            {QStringLiteral("crear-destino"), false},   {QStringLiteral("contadores"), false},
            {QStringLiteral("tickets"), false},         {QStringLiteral("esquema"), false},
            {QStringLiteral("verificar"), false},       {QStringLiteral("si"), false}};
}

const std::vector<DefinicionOrden>& ordenes()
{
    static const std::vector<DefinicionOrden> lista = {
        {QStringLiteral("cajas"), Orden::Cajas, {{QStringLiteral("aplicacion"), true}}},
        {QStringLiteral("actualizar"), Orden::Actualizar, opcionesActualizar()},
        {QStringLiteral("comprobar"), Orden::Comprobar, opcionesActualizar()},
        {QStringLiteral("reparar"), Orden::Reparar,
         {{QStringLiteral("servidor"), true},
          {QStringLiteral("base"), true},
          {QStringLiteral("aplicacion"), true},
          {QStringLiteral("verificar"), false},
          {QStringLiteral("si"), false}}},
    };
    return lista;
}

const std::vector<Opcion>& comunes()
{
    static const std::vector<Opcion> lista = {{QStringLiteral("json"), true}, {QStringLiteral("silencioso"), false}};
    return lista;
}

const Opcion* buscar(const std::vector<Opcion>& opciones, const QString& nombre)
{
    for (const Opcion& o : opciones)
        if (o.nombre == nombre) return &o;
    return nullptr;
}

QString noVacio(const std::map<QString, QString>& valores, const QString& nombre)
{
    const auto it = valores.find(nombre);
    if (it == valores.end()) throw ErrorDeUso(QStringLiteral("falta --%1").arg(nombre));
    const QString valor = it->second.trimmed();
    if (valor.isEmpty()) throw ErrorDeUso(QStringLiteral("--%1 no puede estar vacío").arg(nombre));
    return valor;
}

std::optional<QString> opcional(const std::map<QString, QString>& valores, const QString& nombre)
{
    const auto it = valores.find(nombre);
    if (it == valores.end()) return std::nullopt;
    return noVacio(valores, nombre);
}

bool marca(const std::map<QString, QString>& valores, const QString& nombre)
{
    return valores.count(nombre) != 0;
}

QStringList listaDeCajas(const QString& texto)
{
    QStringList cajas;
    for (const QString& parte : texto.split(u','))
        if (!parte.trimmed().isEmpty()) cajas << parte.trimmed();
    return cajas;
}

QStringList leerDestinos(const QString& fichero)
{
    QFile f(fichero);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw ErrorDeUso(QStringLiteral("no se puede leer --destinos %1").arg(fichero));
    QStringList cajas;
    for (const QString& linea : QString::fromUtf8(f.readAll()).split(u'\n')) {
        const QString caja = linea.trimmed();
        if (!caja.isEmpty() && !caja.startsWith(u'#')) cajas << caja;
    }
    return cajas;
}

const QStringList kAplicacionesCaja = {QStringLiteral("VexaPOS"), QStringLiteral("VexaMODA")};
const QStringList kAplicacionesReparacion = {QStringLiteral("VexaPOS"), QStringLiteral("VexaMODA"),
                                             QStringLiteral("VexaGest")};

QString aplicacionDe(const QString& valor, const QStringList& validas)
{
    const auto aplicacion = aplicacionValida(valor, validas);
    if (!aplicacion)
        throw ErrorDeUso(QStringLiteral("--aplicacion: se espera %1, no %2").arg(validas.join(QStringLiteral(" o ")), valor));
    return *aplicacion;
}

void completarActualizar(ArgsActualizar& a, const std::map<QString, QString>& v)
{
    a.aplicacion = aplicacionDe(noVacio(v, QStringLiteral("aplicacion")), kAplicacionesCaja);
    a.origen = noVacio(v, QStringLiteral("origen"));
    const bool destino = marca(v, QStringLiteral("destino")), destinos = marca(v, QStringLiteral("destinos"));
    if (destino == destinos) throw ErrorDeUso(QStringLiteral("se necesita --destino o --destinos (uno de los dos)"));
    a.destinos = destino ? listaDeCajas(noVacio(v, QStringLiteral("destino")))
                         : leerDestinos(noVacio(v, QStringLiteral("destinos")));
    if (a.destinos.isEmpty()) throw ErrorDeUso(QStringLiteral("no se ha indicado ninguna caja de destino"));
    a.puente = marca(v, QStringLiteral("puente"));
    a.eliminarDestino = marca(v, QStringLiteral("eliminar-destino"));
    a.crearDestino = marca(v, QStringLiteral("crear-destino"));
    a.contadores = marca(v, QStringLiteral("contadores"));
    a.tickets = marca(v, QStringLiteral("tickets"));
    a.esquema = marca(v, QStringLiteral("esquema"));
    a.verificar = marca(v, QStringLiteral("verificar"));
    a.si = marca(v, QStringLiteral("si"));
}

void completarReparar(ArgsReparar& a, const std::map<QString, QString>& v)
{
    a.servidor = noVacio(v, QStringLiteral("servidor"));
    a.base = noVacio(v, QStringLiteral("base"));
    if (const auto aplicacion = opcional(v, QStringLiteral("aplicacion")))
        a.aplicacion = aplicacionDe(*aplicacion, kAplicacionesReparacion);
    a.verificar = marca(v, QStringLiteral("verificar"));
    a.si = marca(v, QStringLiteral("si"));
}

} // namespace

std::optional<QString> aplicacionValida(const QString& nombre, const QStringList& validas)
{
    for (const QString& v : validas)
        if (v.compare(nombre, Qt::CaseInsensitive) == 0) return v;
    return std::nullopt;
}

Linea analizar(const QStringList& argumentos)
{
    Linea l;
    const DefinicionOrden* orden = nullptr;
    std::map<QString, QString> valores;
    for (qsizetype i = 0; i < argumentos.size(); ++i) {
        const QString& arg = argumentos[i];
        if (arg == QStringLiteral("-h") || arg == QStringLiteral("--help") || arg == QStringLiteral("--ayuda")) {
            l.ayuda = true;
        } else if (arg == QStringLiteral("--version")) {
            l.version = true;
        } else if (arg.startsWith(QStringLiteral("--"))) {
            const QString nombre = arg.mid(2).section(u'=', 0, 0);
            std::optional<QString> valor;
            if (arg.contains(u'=')) valor = arg.section(u'=', 1);
            const Opcion* opcion = buscar(comunes(), nombre);
            if (!opcion && orden) opcion = buscar(orden->opciones, nombre);
            if (!opcion)
                throw ErrorDeUso(orden ? QStringLiteral("opción desconocida para %1: --%2").arg(orden->nombre, nombre)
                                       : QStringLiteral("opción desconocida: --%1").arg(nombre));
            if (opcion->conValor && !valor) {
                // "-" is a value (the standard output), never an option.
                if (i + 1 >= argumentos.size() || (argumentos[i + 1].startsWith(QStringLiteral("--"))))
                    throw ErrorDeUso(QStringLiteral("falta el valor de --%1").arg(nombre));
                valor = argumentos[++i];
            }
            if (!opcion->conValor && valor) throw ErrorDeUso(QStringLiteral("--%1 no lleva valor").arg(nombre));
            if (valores.count(nombre)) throw ErrorDeUso(QStringLiteral("--%1 repetida").arg(nombre));
            valores[nombre] = valor.value_or(QString());
        } else if (!orden) {
            for (const DefinicionOrden& o : ordenes())
                if (o.nombre == arg) orden = &o;
            if (!orden) throw ErrorDeUso(QStringLiteral("orden desconocida: %1").arg(arg));
        } else {
            throw ErrorDeUso(QStringLiteral("argumento de más: %1").arg(arg));
        }
    }
    if (l.ayuda || l.version) return l;
    if (!orden) throw ErrorDeUso(QStringLiteral("falta la orden (cajas, actualizar, comprobar o reparar)"));
    l.orden = orden->orden;
    l.comunes.json = opcional(valores, QStringLiteral("json"));
    l.comunes.silencioso = marca(valores, QStringLiteral("silencioso"));
    switch (l.orden) {
    case Orden::Cajas:
        if (const auto aplicacion = opcional(valores, QStringLiteral("aplicacion")))
            l.cajas.aplicacion = aplicacionDe(*aplicacion, kAplicacionesCaja);
        break;
    case Orden::Actualizar:
    case Orden::Comprobar: completarActualizar(l.actualizar, valores); break;
    case Orden::Reparar: completarReparar(l.reparar, valores); break;
    }
    return l;
}

QString textoAyuda()
{
    return QStringLiteral(R"(Uso: soporte-cli cajas [--aplicacion A]
       soporte-cli actualizar --aplicacion VexaPOS|VexaMODA --origen CAJA
                   (--destino CAJA[,CAJA...] | --destinos FICHERO)
                   [--puente] [--eliminar-destino] [--crear-destino]
                   [--contadores] [--tickets] [--esquema] [--verificar] [--si]
       soporte-cli comprobar (las opciones de actualizar)
       soporte-cli reparar --servidor SERVIDOR --base BD [--aplicacion A]
                   [--verificar] [--si]
       soporte-cli --version
Comunes: [--json FICHERO|-] [--silencioso]

Las actualizaciones y reparaciones de las ventanas de SoporteTPV, con la misma
configuración (la de soporte-config), los mismos registros de ejecución y el
mismo registro de fallos.

  cajas        Las cajas de la tabla TPVS del servidor central: almacén, caja,
               servidor y si responde.
  actualizar   Reconstruye la base de datos de cada caja de destino desde la de
               origen, una caja tras otra (Importación directa, o por el
               servidor central con --puente). Las opciones son las de la
               ventana "Actualizar Datos Caja". --verificar: "Verificar
               datos" (también la suma de comprobación de cada tabla).
  comprobar    Lo que encontraría actualizar con las mismas opciones, sin
               cambiar nada ni preguntar nada: filas de cada tabla en el
               origen y en el destino, las tablas que fallarán y por qué.
  reparar      Rescata una base de datos marcada como sospechosa.

CAJA es ALMACEN/CAJA (como en la lista de cajas), el número de caja solo si
no se repite, o el nombre de su servidor. FICHERO de --destinos: una CAJA por
línea; las líneas vacías y las que empiezan por # no cuentan.

Sin --si, lo que pediría confirmación (eliminar la base de destino, los
borrados de la reparación) no se hace: sale con 3 y el texto de la pregunta.
Con --si se responde Sí. El avance va a la salida de errores; las líneas del
resultado, a la salida estándar. --json escribe el informe de la ejecución
(- : en la salida estándar, y las líneas del resultado van a la de errores).
--silencioso no escribe ni el avance ni las líneas. Ctrl-C detiene la
ejecución como el botón Cancelar.

Salida: 0 hecho sin errores, 1 hecho con errores en tablas, 2 la ejecución
falló, 3 hacía falta una confirmación, 4 argumentos o configuración
incorrectos, 130 cancelado. De comprobar: 0 no fallará ninguna tabla, 1
fallarán tablas, 2 la comprobación falló o no pudo leer algo.
)");
}

} // namespace cli
