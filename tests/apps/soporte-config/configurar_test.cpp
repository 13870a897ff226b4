// The settings program (build/soporte-config) writing a store that the
// company components read.
#include "platform/empresa/empresa_store.h"

#include "platform/db/cifrado.h"
#include "platform/db/connection.h"
#include "platform/empresa/claves.h"
#include "platform/empresa/cconfiguracion.h"
#include "platform/empresa/cdescifrador.h"
#include "platform/empresa/cempresa.h"
#include "platform/error.h"
#include "soporte_version.h"
#include "platform/privado.h"

#include <QFile>

#include <algorithm>

namespace settings = platform::empresa::settings;
using platform::empresa::cConfiguracion;
using platform::empresa::cDescifrador;
using empresatest::runProgram;

namespace {

const std::string kCadena = "Provider=sqloledb;Data Source=CENTRAL;Initial Catalog=VexaDis;User ID=sa;Password=Cadena.Pw9;";
const std::string kClaveMotor = "Motor.Pw7";

class Programa : public empresatest::ProgramTest {
protected:
    // The demo's configuration.
    void configurar()
    {
        const auto a = run({"aplicacion", "VexaGEST", "--base-datos", "VexaDis", "--cadena-conexion-stdin",
                            "--timeout-conexion", "15", "--timeout-comando", "30"},
                           kCadena);
        ASSERT_EQ(a.exitCode, 0) << a.err;
        const auto l = run({"login", "VexaGest", "--usuario", "vexa", "--clave-stdin"}, kClaveMotor + "\n");
        ASSERT_EQ(l.exitCode, 0) << l.err;
        const auto p = run({"parametro", "1", "EsVexaMODA", "True"});
        ASSERT_EQ(p.exitCode, 0) << p.err;
    }

    static cConfiguracion leer(const char* aplicacion)
    {
        cConfiguracion c;
        c.Inicializar(QString::fromUtf8(aplicacion));
        c.LeerConfiguracion();
        return c;
    }

    static QString descifrar(const QString& valor) { return cDescifrador().Descifrar(valor, settings::claveDescifrado()); }

    static bool nombra(const empresatest::Ejecucion& r, const std::string& secreto)
    {
        return r.both().find(secreto) != std::string::npos;
    }
};

TEST_F(Programa, WhatItWritesTheComponentsRead)
{
    ASSERT_NO_FATAL_FAILURE(configurar());
    const cConfiguracion central = leer("vexagest");
    EXPECT_EQ(central.BaseDatos(), QStringLiteral("VexaDis"));
    EXPECT_EQ(central.TimeoutConexion(), 15);
    EXPECT_EQ(central.TimeoutComando(), 30);
    EXPECT_TRUE(descifrar(central.CadenaConexion()) == QString::fromStdString(kCadena));

    const cConfiguracion motor = leer("VEXAGEST");
    EXPECT_EQ(descifrar(motor.Usuario()), QStringLiteral("vexa"));
    EXPECT_TRUE(descifrar(motor.Clave()) == QString::fromStdString(kClaveMotor));

    platform::empresa::cEmpresa empresa;
    empresa.Cod_Empresa = 1;
    empresa.Conexion = std::make_shared<platform::db::Connection>();
    empresa.Cargar();
    EXPECT_EQ(empresa.Parametro(QStringLiteral("esvexamoda")).value().toString(), QStringLiteral("True"));

    // Nothing in the clear in the file either.
    QFile ini(dir.filePath(QStringLiteral("SoporteTPV.ini")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray contenido = ini.readAll();
    EXPECT_FALSE(contenido.contains("Cadena.Pw9"));
    EXPECT_FALSE(contenido.contains("Motor.Pw7"));
}

TEST_F(Programa, NeverPrintsASecret)
{
    ASSERT_NO_FATAL_FAILURE(configurar());
    settings::setValue(QStringLiteral("ClaveReserva"), QStringLiteral("Reserva.Pw5"));
    const std::vector<empresatest::Ejecucion> runs = {
        run({"mostrar"}),
        run({"aplicacion", "VexaGEST", "--cadena-conexion-stdin"}, kCadena),
        run({"login", "VexaGest", "--clave-stdin"}, kClaveMotor),
        // Read, then failing to write.
        empresatest::runProgram({"--dir", dir.filePath(QStringLiteral("SoporteTPV.ini")), "login", "VexaGest",
                                 "--clave-stdin"},
                                kClaveMotor),
    };
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(runs[i].exitCode, -1);
        EXPECT_FALSE(nombra(runs[i], "Cadena.Pw9")) << "the connection string's password was printed";
        EXPECT_FALSE(nombra(runs[i], "Motor.Pw7")) << "the engine's password was printed";
        EXPECT_FALSE(nombra(runs[i], "Reserva.Pw5")) << "the fallback password was printed";
        EXPECT_FALSE(nombra(runs[i], "sb1:")) << "an enciphered value was printed";
    }
    EXPECT_EQ(runs[3].exitCode, 1);

    const std::string& mostrado = runs[0].out;
    for (const char* linea : {"vexagest/CadenaConexion = (guardado en el archivo protegido",
                              "vexagest/Usuario = (guardado en el archivo protegido",
                              "vexagest/Clave = (guardado en el archivo protegido", "vexagest/BaseDatos = VexaDis",
                              "empresa1/parametros/EsVexaMODA = True", "ClaveReserva = (oculto"})
        EXPECT_NE(mostrado.find(linea), std::string::npos) << linea << "\n" << mostrado;
}

TEST_F(Programa, KeepsSecretsInAPrivateFileWhereNoKeychainAnswers)
{
    ASSERT_NO_FATAL_FAILURE(configurar());
    for (const char* clave : {"vexagest/CadenaConexion", "vexagest/Usuario", "vexagest/Clave"})
        EXPECT_TRUE(settings::value(QString::fromUtf8(clave)).toString().startsWith(QStringLiteral("archivo:"))) << clave;

    const QString secretos = dir.filePath(QStringLiteral("SoporteTPV.secretos"));
    const QString llave = dir.filePath(QStringLiteral("SoporteTPV.llave"));
    EXPECT_EQ(platform::privado::modo(dir.path()), 0700u);
    for (const QString& archivo : {dir.filePath(QStringLiteral("SoporteTPV.ini")), secretos, llave})
        EXPECT_EQ(platform::privado::modo(archivo), 0600u) << archivo.toStdString();
    QFile f(secretos);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray contenido = f.readAll();
    EXPECT_FALSE(contenido.contains("Cadena.Pw9"));
    EXPECT_FALSE(contenido.contains("Motor.Pw7"));

    const std::string mostrado = run({"mostrar"}).out;
    const std::string donde = "(guardado en el archivo protegido " + secretos.toStdString() + ")";
    EXPECT_NE(mostrado.find("vexagest/Clave = " + donde), std::string::npos) << mostrado;
}

TEST_F(Programa, TheFileKeyBelongsToOneInstallation)
{
    ASSERT_NO_FATAL_FAILURE(configurar());
    QTemporaryDir otra;
    settings::useFolder(otra.path());
    ASSERT_EQ(runProgram({"--dir", otra.path(), "login", "VexaGest", "--clave-stdin"}, "Otra.Pw1\n").exitCode, 0);
    // The first installation's secrets, carried to the second, do not open with its key.
    QFile::remove(otra.filePath(QStringLiteral("SoporteTPV.secretos")));
    ASSERT_TRUE(QFile::copy(dir.filePath(QStringLiteral("SoporteTPV.secretos")),
                            otra.filePath(QStringLiteral("SoporteTPV.secretos"))));
    EXPECT_THROW(descifrar(settings::value(QStringLiteral("vexagest/Clave")).toString()), platform::Error);
    settings::useFolder(dir.path());
    EXPECT_TRUE(descifrar(leer("VexaGest").Clave()) == QString::fromStdString(kClaveMotor));
}

TEST_F(Programa, TheOldFormIsReadAndMigrarMovesIt)
{
    // As earlier versions stored them: enciphered under the key string.
    const QString clave = settings::claveDescifrado();
    settings::setValue(QStringLiteral("vexagest/BaseDatos"), QStringLiteral("VexaDis"));
    settings::setValue(QStringLiteral("vexagest/TimeoutConexion"), 15);
    settings::setValue(QStringLiteral("vexagest/TimeoutComando"), 30);
    settings::setValue(QStringLiteral("vexagest/CadenaConexion"),
                       platform::empresa::Cifrar(QString::fromStdString(kCadena), clave));
    settings::setValue(QStringLiteral("vexagest/Clave"), platform::empresa::Cifrar(QString::fromStdString(kClaveMotor), clave));
    EXPECT_TRUE(descifrar(leer("VexaGEST").CadenaConexion()) == QString::fromStdString(kCadena));

    const auto m = run({"migrar"});
    ASSERT_EQ(m.exitCode, 0) << m.err;
    EXPECT_NE(m.out.find("Pasado al almacén de secretos: vexagest/Clave."), std::string::npos) << m.out;
    for (const char* k : {"vexagest/CadenaConexion", "vexagest/Clave"})
        EXPECT_TRUE(settings::value(QString::fromUtf8(k)).toString().startsWith(QStringLiteral("archivo:"))) << k;
    EXPECT_TRUE(descifrar(leer("VexaGEST").CadenaConexion()) == QString::fromStdString(kCadena));
    EXPECT_TRUE(descifrar(leer("VexaGEST").Clave()) == QString::fromStdString(kClaveMotor));
    EXPECT_NE(run({"migrar"}).out.find("No queda ningún secreto en la forma antigua."), std::string::npos);
}

TEST_F(Programa, AnyWriteMovesTheOldForm)
{
    settings::setValue(QStringLiteral("vexagest/Usuario"),
                       platform::empresa::Cifrar(QStringLiteral("josé"), settings::claveDescifrado()));
    ASSERT_TRUE(run({"mostrar"}).out.find("vexagest/Usuario = (cifrado con la clave común") != std::string::npos);
    ASSERT_EQ(run({"parametro", "1", "EsVexaMODA", "True"}).exitCode, 0);
    EXPECT_TRUE(settings::value(QStringLiteral("vexagest/Usuario")).toString().startsWith(QStringLiteral("archivo:")));
    EXPECT_EQ(descifrar(settings::value(QStringLiteral("vexagest/Usuario")).toString()), QStringLiteral("josé"));
}

TEST_F(Programa, WritesOnlyTheValuesItIsGiven)
{
    ASSERT_NO_FATAL_FAILURE(configurar());
    ASSERT_EQ(run({"aplicacion", "VexaGEST", "--timeout-conexion", "0", "--timeout-comando", "0"}).exitCode, 0);
    ASSERT_EQ(run({"parametro", "1", "esvexamoda", "--", "--raro"}).exitCode, 0);

    const cConfiguracion c = leer("VexaGEST");
    EXPECT_EQ(c.TimeoutConexion(), 0);
    EXPECT_EQ(c.TimeoutComando(), 0);
    EXPECT_EQ(c.BaseDatos(), QStringLiteral("VexaDis"));
    EXPECT_TRUE(descifrar(c.CadenaConexion()) == QString::fromStdString(kCadena));
    EXPECT_EQ(descifrar(c.Usuario()), QStringLiteral("vexa"));
    // The parameter written in another case replaced the first one.
    EXPECT_EQ(settings::childKeys(QStringLiteral("empresa1/parametros")), QStringList{QStringLiteral("esvexamoda")});
    EXPECT_EQ(settings::value(QStringLiteral("empresa1/parametros/esvexamoda")).toString(), QStringLiteral("--raro"));
}

TEST_F(Programa, NamesTheWindowsOdbcDriverTheDatabaseLayerReads)
{
    const auto r = run({"controlador", "ODBC Driver 17 for SQL Server"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(settings::value(platform::empresa::claves::kControladorOdbc).toString(),
              QStringLiteral("ODBC Driver 17 for SQL Server"));
}

TEST_F(Programa, RefusesABadCommandLineAndWritesNothing)
{
    const std::vector<QStringList> casos = {
        {},
        {"desconocida"},
        {"aplicacion"},
        {"aplicacion", "VexaGEST"},
        {"aplicacion", "VexaGEST", "--timeout-conexion", "32768"},
        {"aplicacion", "VexaGEST", "--timeout-comando", "-1"},
        {"aplicacion", "VexaGEST", "--timeout-comando"},
        {"aplicacion", "VexaGEST", "--base-datos", ""},
        {"aplicacion", "Vexa/GEST", "--base-datos", "VexaDis"},
        {"aplicacion", "VexaGEST", "--cadena-conexion", "Password=x"},
        {"aplicacion", "VexaGEST", "--cadena-conexion-stdin=Password=x"},
        {"login", "VexaGest", "--clave", "x"},
        {"login", "VexaGest", "--usuario", "a", "--usuario", "b"},
        {"parametro", "1", "EsVexaMODA"},
        {"parametro", "uno", "EsVexaMODA", "True"},
        {"parametro", "1", "a/b", "True"},
        {"mostrar", "todo"},
        {"controlador"},
        {"controlador", " "},
    };
    for (const auto& args : casos) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const auto r = run(args, "Password=x\n");
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("soporte-config: ", 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("SoporteTPV.ini"))));
}

TEST_F(Programa, AnEmptySecretIsRefused)
{
    for (const std::string& entrada : {std::string(), std::string("\n"), std::string("\r\n")}) {
        const auto r = run({"login", "VexaGest", "--usuario", "vexa", "--clave-stdin"}, entrada);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    EXPECT_FALSE(settings::contains(QStringLiteral("vexagest/Usuario")));
}

TEST_F(Programa, TheEnvironmentChoosesTheStoreWithoutDir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SOPORTE_SETTINGS_DIR"), dir.path());
    const auto r = empresatest::runProgram({"parametro", "1", "EsVexaMODA", "False"}, {}, env);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(settings::value(QStringLiteral("empresa1/parametros/EsVexaMODA")).toString(), QStringLiteral("False"));
}

} // namespace

TEST_F(Programa, VersionPrintsTheProjectsVersionAndWritesNothing)
{
    const auto r = run({"--version"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, std::string("soporte-config ") + kSoporteVersion + "\n");
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("SoporteTPV.ini"))));
}
namespace {

TEST_F(Programa, CifradoWritesEachConnectionKindsEncryption)
{
    ASSERT_EQ(run({"cifrado", "cajas", "--modo", "requerido", "--certificados", "/etc/soporte/cajas.pem"}).exitCode, 0);
    ASSERT_EQ(run({"cifrado", "central", "--confiar-sin-comprobar"}).exitCode, 0);
    const platform::db::Cifrado cajas = platform::db::cifradoDe(false);
    EXPECT_EQ(cajas.modo, platform::db::ModoCifrado::Requerido);
    EXPECT_EQ(cajas.certificados, QStringLiteral("/etc/soporte/cajas.pem"));
    EXPECT_FALSE(cajas.confiarSinComprobar);
    const platform::db::Cifrado central = platform::db::cifradoDe(true);
    EXPECT_EQ(central.modo, platform::db::ModoCifrado::SiEsPosible);
    EXPECT_TRUE(central.confiarSinComprobar);

    EXPECT_EQ(run({"cifrado", "cajas", "--modo", "a veces"}).exitCode, 2);
    EXPECT_EQ(run({"cifrado", "tiendas", "--modo", "no"}).exitCode, 2);
    EXPECT_EQ(run({"cifrado", "central", "--confiar-sin-comprobar", "--comprobar-certificado"}).exitCode, 2);
    EXPECT_EQ(platform::db::cifradoDe(false).modo, platform::db::ModoCifrado::Requerido);
}

} // namespace
