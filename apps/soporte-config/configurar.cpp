// soporte-config: writes the settings store that the tool reads. Secrets come
// from standard input (or a prompt without echo on a terminal), never from the
// command line, and are never printed.
#include "platform/db/cifrado.h"
#include "platform/empresa/cdescifrador.h"
#include "platform/empresa/claves.h"
#include "platform/empresa/migracion.h"
#include "platform/empresa/secretos.h"
#include "platform/empresa/settings.h"
#include "platform/error.h"
#include "platform/privado.h"
#include "platform/sistema/consola.h"
#include "soporte_version.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <termios.h>
#include <unistd.h>
#endif

namespace settings = platform::empresa::settings;
namespace claves = platform::empresa::claves;
namespace consola = platform::consola;

namespace {

const char* const kAyuda = R"ayuda(Uso: soporte-config [--dir CARPETA] ORDEN ...
       soporte-config --version

Escribe la configuración de SoporteTPV en el almacén del usuario (o, con
--dir, en CARPETA/SoporteTPV.ini; sin --dir, también en la carpeta que nombre
la variable SOPORTE_SETTINGS_DIR).

Órdenes:
  aplicacion NOMBRE [--base-datos BD] [--cadena-conexion-stdin]
             [--timeout-conexion N] [--timeout-comando N]
      Conexión con el servidor central de la aplicación NOMBRE (VexaGEST).
      La cadena de conexión se lee de la entrada estándar y se guarda en el
      almacén de secretos.
  login NOMBRE [--usuario USUARIO] [--clave-stdin]
      Usuario y clave SQL del motor (aplicación VexaGest); la clave se lee
      de la entrada estándar. Los dos se guardan en el almacén de secretos.
  parametro COD_EMPRESA NOMBRE VALOR
      Parámetro de una empresa (por ejemplo: parametro 1 EsVexaMODA True).
      Un VALOR que empiece por "--" va detrás de "--".
  controlador NOMBRE
      En Windows, el controlador ODBC con que se conecta a SQL Server (por
      ejemplo: controlador "ODBC Driver 17 for SQL Server"). Sin él, el más
      nuevo de los de Microsoft instalados, o "SQL Server".
  cifrado central|cajas [--modo MODO] [--certificados ARCHIVO]
          [--confiar-sin-comprobar | --comprobar-certificado]
      Cifrado de las conexiones con el servidor central o con las cajas.
      MODO: "requerido" (sin sesión cifrada no se conecta), "si-es-posible"
      (por omisión: se pide cifrado y, si el servidor no lo ofrece, se
      conecta sin él y lo dice) o "no". El certificado del servidor se
      comprueba con las autoridades del sistema o, con --certificados, con
      las de ARCHIVO (el certificado propio de una caja la fija); solo con
      --confiar-sin-comprobar se acepta cualquiera.
  unidades CARPETA
      Carpeta donde están las unidades C: a F: (fuera de Windows; por
      omisión /mnt): C:\ es CARPETA/c, D:\ es CARPETA/d...
  migrar
      Pasa al almacén de secretos los secretos guardados por versiones
      anteriores (cifrados con la clave común).
  mostrar
      Muestra la configuración; de cada secreto dice dónde está guardado,
      nunca su valor.

El almacén de secretos es el llavero del sistema (el Administrador de
credenciales en Windows, el Secret Service en Linux); donde no responde, un
archivo que solo su usuario puede leer, cifrado con una llave propia de la
instalación. Cada orden escribe solo los valores que se le dan, y pasa al
almacén los secretos que queden en la forma antigua. Las claves se leen de una
línea de la entrada estándar, o se piden sin eco si es un terminal.
Salida: 0 correcto, 2 uso incorrecto, 1 fallo.
)ayuda";

struct ErrorDeUso : std::runtime_error {
    explicit ErrorDeUso(const QString& mensaje) : std::runtime_error(mensaje.toStdString()) {}
};

struct Opcion {
    QString nombre;
    bool conValor;
};

struct Argumentos {
    QStringList posicionales;
    std::map<QString, QString> opciones;  // a flag maps to ""

    std::optional<QString> opcion(const QString& nombre) const
    {
        const auto it = opciones.find(nombre);
        return it == opciones.end() ? std::nullopt : std::optional<QString>(it->second);
    }
};

struct Orden {
    QString nombre;
    int posicionales;
    std::vector<Opcion> opciones;
    std::function<void(const Argumentos&)> ejecutar;
};

void escribir(std::ostream& salida, const QString& texto)
{
    consola::escribir(salida, texto + QLatin1Char('\n'));
}

// A name that becomes one level of the store, never a path inside it.
QString nombreDeGrupo(const QString& nombre, const QString& que)
{
    if (nombre.isEmpty() || nombre.contains(u'/') || nombre.contains(u'\\'))
        throw ErrorDeUso(QStringLiteral("%1 no válido: no puede estar vacío ni contener / o \\").arg(que));
    return nombre;
}

int16_t entero(const QString& texto, const QString& que, int minimo)
{
    bool ok = false;
    const int n = texto.toInt(&ok);
    if (!ok || n < minimo || n > 32767)
        throw ErrorDeUso(QStringLiteral("%1: se espera un número entero de %2 a 32767").arg(que).arg(minimo));
    return static_cast<int16_t>(n);
}

QString noVacio(const QString& texto, const QString& que)
{
    if (texto.isEmpty()) throw ErrorDeUso(QStringLiteral("%1 no puede estar vacío").arg(que));
    return texto;
}

// Turns echo off on a terminal for as long as it lives.
class SinEco {
public:
    SinEco()
    {
#ifdef _WIN32
        m_handle = GetStdHandle(STD_INPUT_HANDLE);
        if (GetConsoleMode(m_handle, &m_modo)) m_activo = SetConsoleMode(m_handle, m_modo & ~ENABLE_ECHO_INPUT);
#else
        if (tcgetattr(STDIN_FILENO, &m_modo) == 0) {
            termios sinEco = m_modo;
            sinEco.c_lflag &= ~tcflag_t(ECHO);
            m_activo = tcsetattr(STDIN_FILENO, TCSAFLUSH, &sinEco) == 0;
        }
#endif
    }
    ~SinEco()
    {
#ifdef _WIN32
        if (m_activo) SetConsoleMode(m_handle, m_modo);
#else
        if (m_activo) tcsetattr(STDIN_FILENO, TCSAFLUSH, &m_modo);
#endif
    }
    SinEco(const SinEco&) = delete;
    SinEco& operator=(const SinEco&) = delete;

private:
    bool m_activo = false;
#ifdef _WIN32
    HANDLE m_handle;
    DWORD m_modo = 0;
#else
    termios m_modo{};
#endif
};

bool entradaEsTerminal()
{
#ifdef _WIN32
    return _isatty(_fileno(stdin));
#else
    return isatty(STDIN_FILENO);
#endif
}

// One line of standard input, without its line end.
QString leerSecreto(const QString& pregunta)
{
    std::string linea;
    if (entradaEsTerminal()) {
        consola::escribir(std::cerr, pregunta + QStringLiteral(": "));
        std::cerr << std::flush;
        SinEco sinEco;
        std::getline(std::cin, linea);
        std::cerr << '\n';
    } else {
        std::getline(std::cin, linea);
    }
    if (!linea.empty() && linea.back() == '\r') linea.pop_back();
    const QString secreto = consola::deEntrada(linea);
    std::fill(linea.begin(), linea.end(), '\0');
    if (secreto.isEmpty())
        throw platform::Error(platform::errors::kInvalidCall,
                              QStringLiteral("No se ha leído ningún valor de la entrada estándar (%1).").arg(pregunta));
    return secreto;
}

// What earlier versions stored moves to the secret store with each write.
void migrarLoAntiguo()
{
    for (const QString& clave : platform::empresa::migrarSecretos())
        escribir(std::cout, QStringLiteral("Pasado al almacén de secretos: %1.").arg(clave));
}

void ordenAplicacion(const Argumentos& a)
{
    const QString grupo = claves::grupoAplicacion(nombreDeGrupo(a.posicionales[0], QStringLiteral("Nombre de aplicación")));
    const auto baseDatos = a.opcion(QStringLiteral("base-datos"));
    const auto tConexion = a.opcion(QStringLiteral("timeout-conexion"));
    const auto tComando = a.opcion(QStringLiteral("timeout-comando"));
    const bool cadena = a.opcion(QStringLiteral("cadena-conexion-stdin")).has_value();
    if (a.opciones.empty())
        throw ErrorDeUso(QStringLiteral("aplicacion necesita al menos un valor que guardar"));
    if (baseDatos) noVacio(*baseDatos, QStringLiteral("--base-datos"));
    const auto conexion = tConexion ? std::optional(entero(*tConexion, QStringLiteral("--timeout-conexion"), 0))
                                    : std::nullopt;
    const auto comando = tComando ? std::optional(entero(*tComando, QStringLiteral("--timeout-comando"), 0))
                                  : std::nullopt;
    const std::optional<QString> cadenaLeida =
        cadena ? std::optional(leerSecreto(QStringLiteral("Cadena de conexión"))) : std::nullopt;

    if (baseDatos) settings::setValue(claves::deAplicacion(grupo, claves::kBaseDatos), *baseDatos);
    if (cadenaLeida) platform::empresa::guardarSecreto(claves::deAplicacion(grupo, claves::kCadenaConexion), *cadenaLeida);
    if (conexion) settings::setValue(claves::deAplicacion(grupo, claves::kTimeoutConexion), int(*conexion));
    if (comando) settings::setValue(claves::deAplicacion(grupo, claves::kTimeoutComando), int(*comando));
    migrarLoAntiguo();
    escribir(std::cout,
             QStringLiteral("Guardada la configuración de la aplicación %1 en %2.").arg(grupo, settings::location()));
}

void ordenLogin(const Argumentos& a)
{
    const QString grupo = claves::grupoAplicacion(nombreDeGrupo(a.posicionales[0], QStringLiteral("Nombre de aplicación")));
    const auto usuario = a.opcion(QStringLiteral("usuario"));
    const bool clave = a.opcion(QStringLiteral("clave-stdin")).has_value();
    if (a.opciones.empty()) throw ErrorDeUso(QStringLiteral("login necesita --usuario, --clave-stdin o los dos"));
    if (usuario) noVacio(*usuario, QStringLiteral("--usuario"));
    const std::optional<QString> claveLeida = clave ? std::optional(leerSecreto(QStringLiteral("Clave"))) : std::nullopt;

    if (usuario) platform::empresa::guardarSecreto(claves::deAplicacion(grupo, claves::kUsuario), *usuario);
    if (claveLeida) platform::empresa::guardarSecreto(claves::deAplicacion(grupo, claves::kClave), *claveLeida);
    migrarLoAntiguo();
    escribir(std::cout,
             QStringLiteral("Guardado el inicio de sesión SQL de la aplicación %1 en %2.").arg(grupo, settings::location()));
}

void ordenParametro(const Argumentos& a)
{
    const int16_t empresa = entero(a.posicionales[0], QStringLiteral("COD_EMPRESA"), -32768);
    const QString nombre = nombreDeGrupo(a.posicionales[1], QStringLiteral("Nombre de parámetro"));
    const QString grupo = claves::parametrosEmpresa(empresa);
    // Names are read without regard to case: one key per name.
    for (const QString& existente : settings::childKeys(grupo))
        if (existente.compare(nombre, Qt::CaseInsensitive) == 0) settings::remove(grupo + u'/' + existente);
    settings::setValue(grupo + u'/' + nombre, a.posicionales[2]);
    migrarLoAntiguo();
    escribir(std::cout, QStringLiteral("Guardado el parámetro %1 de la empresa %2 en %3.")
                            .arg(nombre)
                            .arg(empresa)
                            .arg(settings::location()));
}

void ordenControlador(const Argumentos& a)
{
    const QString nombre = noVacio(a.posicionales[0].trimmed(), QStringLiteral("NOMBRE"));
    settings::setValue(claves::kControladorOdbc, nombre);
    migrarLoAntiguo();
    escribir(std::cout, QStringLiteral("Guardado el controlador ODBC (%1) en %2.").arg(nombre, settings::location()));
}

void ordenCifrado(const Argumentos& a)
{
    const QString tipo = a.posicionales[0].toLower();
    if (tipo != QLatin1String("central") && tipo != QLatin1String("cajas"))
        throw ErrorDeUso(QStringLiteral("cifrado se aplica a central o a cajas, no a %1").arg(a.posicionales[0]));
    const bool central = tipo == QLatin1String("central");
    const auto modo = a.opcion(QStringLiteral("modo"));
    const auto certificados = a.opcion(QStringLiteral("certificados"));
    const bool confiar = a.opcion(QStringLiteral("confiar-sin-comprobar")).has_value();
    const bool comprobar = a.opcion(QStringLiteral("comprobar-certificado")).has_value();
    if (a.opciones.empty()) throw ErrorDeUso(QStringLiteral("cifrado necesita al menos un valor que guardar"));
    if (confiar && comprobar)
        throw ErrorDeUso(QStringLiteral("--confiar-sin-comprobar y --comprobar-certificado se excluyen"));
    platform::db::ModoCifrado leido{};
    if (modo && !platform::db::leerModo(*modo, leido))
        throw ErrorDeUso(QStringLiteral("--modo: se espera requerido, si-es-posible o no"));
    if (certificados) noVacio(*certificados, QStringLiteral("--certificados"));

    if (modo) settings::setValue(claves::cifrado(central, "Cifrado"), platform::db::nombreModo(leido));
    if (certificados) settings::setValue(claves::cifrado(central, "Certificados"), *certificados);
    if (confiar || comprobar)
        settings::setValue(claves::cifrado(central, "ConfiarCertificado"), confiar ? QStringLiteral("True") : QStringLiteral("False"));
    migrarLoAntiguo();
    escribir(std::cout, QStringLiteral("Guardado el cifrado de las conexiones con %1 en %2.")
                            .arg(central ? QStringLiteral("el servidor central") : QStringLiteral("las cajas"),
                                 settings::location()));
}

void ordenUnidades(const Argumentos& a)
{
    // Where the drive letters C: to F: of Windows paths live on this system.
    const QString raiz = noVacio(a.posicionales[0], QStringLiteral("CARPETA"));
    settings::setValue(claves::kRaizUnidades, raiz);
    migrarLoAntiguo();
    escribir(std::cout, QStringLiteral("Guardada la carpeta de las unidades (%1) en %2.").arg(raiz, settings::location()));
}

// Values that are never shown, wherever they are kept.
bool esSecreto(const QString& clave)
{
    static const QStringList otras = {claves::kClaveDescifrado, claves::kClaveReserva};
    return platform::empresa::esClaveSecreta(clave) || otras.contains(clave.section(u'/', -1), Qt::CaseInsensitive);
}

void ordenMigrar(const Argumentos&)
{
    const QStringList movidas = platform::empresa::migrarSecretos();
    for (const QString& clave : movidas)
        escribir(std::cout, QStringLiteral("Pasado al almacén de secretos: %1.").arg(clave));
    if (movidas.isEmpty()) escribir(std::cout, QStringLiteral("No queda ningún secreto en la forma antigua."));
}

void ordenMostrar(const Argumentos&)
{
    escribir(std::cout, QStringLiteral("Configuración en %1:").arg(settings::location()));
    QStringList claves = settings::allKeys();
    claves.sort(Qt::CaseInsensitive);
    if (claves.isEmpty()) escribir(std::cout, QStringLiteral("  (vacía)"));
    for (const QString& clave : claves) {
        const QVariant valor = settings::value(clave);
        QString texto = valor.typeId() == QMetaType::QStringList ? valor.toStringList().join(QStringLiteral(", "))
                                                                 : valor.toString();
        if (platform::empresa::secretos::esReferencia(texto))
            texto = QStringLiteral("(guardado %1)").arg(platform::empresa::secretos::dondeEsta(texto));
        else if (platform::empresa::esFormatoAntiguo(texto))
            texto = QStringLiteral("(cifrado con la clave común: soporte-config migrar lo pasa al almacén de secretos)");
        else if (esSecreto(clave))
            texto = QStringLiteral("(oculto: no está cifrado)");
        escribir(std::cout, QStringLiteral("  %1 = %2").arg(clave, texto));
    }
}

const std::vector<Orden>& ordenes()
{
    static const std::vector<Orden> lista = {
        {QStringLiteral("aplicacion"), 1,
         {{QStringLiteral("base-datos"), true}, {QStringLiteral("cadena-conexion-stdin"), false},
          {QStringLiteral("timeout-conexion"), true}, {QStringLiteral("timeout-comando"), true}},
         ordenAplicacion},
        {QStringLiteral("login"), 1, {{QStringLiteral("usuario"), true}, {QStringLiteral("clave-stdin"), false}},
         ordenLogin},
        {QStringLiteral("parametro"), 3, {}, ordenParametro},
        {QStringLiteral("controlador"), 1, {}, ordenControlador},
        {QStringLiteral("cifrado"), 1,
         {{QStringLiteral("modo"), true}, {QStringLiteral("certificados"), true},
          {QStringLiteral("confiar-sin-comprobar"), false}, {QStringLiteral("comprobar-certificado"), false}},
         ordenCifrado},
        {QStringLiteral("unidades"), 1, {}, ordenUnidades},
        {QStringLiteral("migrar"), 0, {}, ordenMigrar},
        {QStringLiteral("mostrar"), 0, {}, ordenMostrar},
    };
    return lista;
}

struct Linea {
    bool ayuda = false;
    bool version = false;
    std::optional<QString> carpeta;
    const Orden* orden = nullptr;
    Argumentos argumentos;
};

Linea analizar(const QStringList& args)
{
    Linea l;
    bool finOpciones = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (!finOpciones && arg == QStringLiteral("--")) {
            finOpciones = true;
        } else if (!finOpciones && (arg == QStringLiteral("-h") || arg == QStringLiteral("--help") ||
                                    arg == QStringLiteral("--ayuda"))) {
            l.ayuda = true;
        } else if (!finOpciones && arg == QStringLiteral("--version")) {
            l.version = true;
        } else if (!finOpciones && arg.startsWith(QStringLiteral("--"))) {
            const QString nombre = arg.mid(2).section(u'=', 0, 0);
            std::optional<QString> valor;
            if (arg.contains(u'=')) valor = arg.section(u'=', 1);
            const Opcion* opcion = nullptr;
            static const Opcion dir{QStringLiteral("dir"), true};
            if (nombre == dir.nombre) {
                opcion = &dir;
            } else if (l.orden) {
                for (const Opcion& o : l.orden->opciones)
                    if (o.nombre == nombre) opcion = &o;
            }
            if (!opcion)
                throw ErrorDeUso(l.orden ? QStringLiteral("opción desconocida para %1: --%2").arg(l.orden->nombre, nombre)
                                         : QStringLiteral("opción desconocida: --%1").arg(nombre));
            if (opcion->conValor && !valor) {
                if (i + 1 >= args.size()) throw ErrorDeUso(QStringLiteral("falta el valor de --%1").arg(nombre));
                valor = args[++i];
            }
            if (!opcion->conValor && valor) throw ErrorDeUso(QStringLiteral("--%1 no lleva valor").arg(nombre));
            if (opcion == &dir) {
                l.carpeta = noVacio(*valor, QStringLiteral("--dir"));
            } else {
                if (l.argumentos.opciones.count(nombre)) throw ErrorDeUso(QStringLiteral("--%1 repetida").arg(nombre));
                l.argumentos.opciones[nombre] = valor.value_or(QString());
            }
        } else if (!l.orden) {
            for (const Orden& o : ordenes())
                if (o.nombre == arg) l.orden = &o;
            if (!l.orden) throw ErrorDeUso(QStringLiteral("orden desconocida: %1").arg(arg));
        } else {
            l.argumentos.posicionales << arg;
        }
    }
    if (l.ayuda || l.version) return l;
    if (!l.orden) throw ErrorDeUso(QStringLiteral("falta la orden"));
    if (l.argumentos.posicionales.size() != l.orden->posicionales)
        throw ErrorDeUso(QStringLiteral("%1 lleva %2 argumentos, no %3")
                             .arg(l.orden->nombre)
                             .arg(l.orden->posicionales)
                             .arg(l.argumentos.posicionales.size()));
    return l;
}

} // namespace

int main(int argc, char* argv[])
{
    platform::privado::protegerProceso();
    QCoreApplication app(argc, argv);
    try {
        const Linea linea = analizar(app.arguments().mid(1));
        if (linea.version) {
            escribir(std::cout, QStringLiteral("soporte-config %1").arg(QLatin1String(kSoporteVersion)));
            return 0;
        }
        if (linea.ayuda) {
            consola::escribir(std::cout, QString::fromUtf8(kAyuda));
            return 0;
        }
        if (linea.carpeta) settings::useFolder(*linea.carpeta);
        linea.orden->ejecutar(linea.argumentos);
        return 0;
    } catch (const ErrorDeUso& e) {
        escribir(std::cerr, QStringLiteral("soporte-config: %1 (soporte-config --ayuda muestra el uso)")
                                .arg(QString::fromUtf8(e.what())));
        return 2;
    } catch (const platform::Error& e) {
        escribir(std::cerr, QStringLiteral("soporte-config: ") + e.description());
        return 1;
    } catch (const std::exception& e) {
        escribir(std::cerr, QStringLiteral("soporte-config: ") + QString::fromUtf8(e.what()));
        return 1;
    }
}
