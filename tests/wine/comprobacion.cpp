// The Windows build's smoke test, run under wine by scripts/windows.sh against
// sqlsim on the loopback, through wine's ODBC and the FreeTDS driver
// registered under the names of Microsoft's drivers.
//
//   soporte_wine_check ORIGEN DESTINO PUERTO_CERRADO ACTUALIZADOR SALIDA
//
// ORIGEN and DESTINO are the two tills' data sources ("127.0.0.1,port"),
// PUERTO_CERRADO a TCP port nothing listens on, ACTUALIZADOR the stand-in
// updater on a mapped drive ("U:\...\VexaDBUPDATE.exe") and SALIDA the file it
// records its start in. Prints one line per check and "N passed, N failed".

#include "engine/clsdbvexamoda.h"
#include "platform/db/connection.h"
#include "platform/db/driver.h"
#include "platform/db/statement.h"
#include "platform/empresa/cdescifrador.h"
#include "platform/empresa/settings.h"
#include "platform/red/sockets.h"
#include "platform/sistema/sistema.h"
#include "platform/ui/ui.h"
#include "startup/modprincipal.h"

#include <QCoreApplication>
#include <QTranslator>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace db = platform::db;
namespace settings = platform::empresa::settings;
namespace sistema = platform::sistema;

namespace {

int g_passed = 0, g_failed = 0;

void check(const char* name, bool ok, const QString& detail = {})
{
    ++(ok ? g_passed : g_failed);
    std::printf("%s %s%s\n", ok ? "PASS" : "FAIL", name,
                ok || detail.isEmpty() ? "" : (": " + detail.toUtf8()).constData());
    std::fflush(stdout);
}

// Runs a check whose failure may be an exception.
void run(const char* name, const std::function<QString()>& body)
{
    try {
        const QString problem = body();
        check(name, problem.isEmpty(), problem);
    } catch (const platform::Error& e) {
        check(name, false, QStringLiteral("error %1: %2").arg(e.number()).arg(e.description()));
    } catch (const std::exception& e) {
        check(name, false, QString::fromUtf8(e.what()));
    }
}

QString connectionString(const QString& dataSource)
{
    return QStringLiteral("Provider=sqloledb;Data Source=%1;Initial Catalog=VexaDis_TPV;User ID=vexa;"
                          "Password=%2;")
        .arg(dataSource, settings::claveReserva());
}

std::vector<QStringList> rows(db::Connection& c, const QString& sql)
{
    std::vector<QStringList> out;
    auto rs = c.Execute(sql);
    for (; !rs->Eof(); rs->MoveNext()) {
        QStringList row;
        for (int32_t i = 0; i < rs->FieldCount(); ++i) {
            const platform::Variant v = rs->Fields(i).Value;
            row << (v.isNull() ? QStringLiteral("NULL") : v.toString());
        }
        out.push_back(row);
    }
    return out;
}

QString differ(const std::vector<QStringList>& got, const std::vector<QStringList>& expected)
{
    if (got == expected) return {};
    QStringList text;
    for (const QStringList& r : got) text << r.join(QLatin1Char('|'));
    return QStringLiteral("got ") + text.join(QStringLiteral("; "));
}

// The log's bytes are in the ANSI code page (1252) with CR LF line ends.
QString logProblem(const QByteArray& log, const QByteArray& expectedAnsi)
{
    if (log.isEmpty()) return QStringLiteral("no log");
    if (!log.contains(expectedAnsi)) return QStringLiteral("no \"%1\" in CP1252 in the log").arg(QString::fromLatin1(expectedAnsi));
    for (qsizetype i = 0; i < log.size(); ++i)
        if (log[i] == '\n' && (i == 0 || log[i - 1] != '\r')) return QStringLiteral("a line ends without CR");
    return {};
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Run on a machine without any SQL Server driver: the failed start says so and names the drivers looked for.
    if (args.size() == 2 && args[1] == QLatin1String("--sin-controladores")) {
        platform::ui::ScriptedUserInterface ui;
        platform::ui::install(&ui);
        run("without a SQL Server driver the failed start names the drivers it looks for", [&] {
            // The drivers looked for when the settings name none.
            const QVariant nombrado = settings::value(QLatin1String(db::kDriverSetting));
            settings::remove(QLatin1String(db::kDriverSetting));
            const bool abierta = modPrincipal::Main([](std::shared_ptr<db::Connection>) {});
            if (nombrado.isValid()) settings::setValue(QLatin1String(db::kDriverSetting), nombrado);
            if (abierta) return QStringLiteral("opened");
            if (ui.asked.size() != 1) return QStringLiteral("%1 boxes").arg(ui.asked.size());
            const QString caja = ui.asked[0].prompt;
            const QString esperado = QStringLiteral(
                "No hay instalado ningún controlador ODBC de SQL Server. El programa busca, por este orden, "
                "\"ODBC Driver 18 for SQL Server\", \"ODBC Driver 17 for SQL Server\", \"SQL Server Native Client 11.0\" "
                "y \"SQL Server\".\n\nServidor: ");
            return caja.startsWith(esperado) && !caja.contains(QLatin1String("Controlador ODBC:")) ? QString()
                                                                                                  : QStringLiteral("box '%1'").arg(caja);
        });
        platform::ui::install(nullptr);
        std::printf("%d passed, %d failed\n", g_passed, g_failed);
        return g_failed == 0 ? 0 : 1;
    }
    if (args.size() != 6) {
        std::fprintf(stderr, "usage: soporte_wine_check ORIGEN DESTINO PUERTO_CERRADO ACTUALIZADOR SALIDA\n");
        return 2;
    }
    const QString origen = args[1], destino = args[2], actualizador = args[4], salida = args[5];
    const uint16_t puertoCerrado = uint16_t(args[3].toUInt());
    platform::ui::ScriptedUserInterface ui;
    platform::ui::install(&ui);
    QTemporaryDir programa;
    sistema::setProgramFolder(programa.path());

    run("settings written by soporte-config.exe are read from the registry", [] {
        if (!settings::location().startsWith(QLatin1String("\\HKEY_CURRENT_USER\\Software\\SoporteTPV\\SoporteTPV")))
            return QStringLiteral("store at ") + settings::location();
        const QString v = settings::value(QStringLiteral("empresa1/parametros/EsVexaMODA")).toString();
        return v == QLatin1String("True") ? QString() : QStringLiteral("EsVexaMODA is '%1'").arg(v);
    });

    run("the central connection stored by the LEEME's steps opens through the driver they name", [&] {
        std::shared_ptr<db::Connection> central;
        ui.asked.clear();
        if (!modPrincipal::Main([&](std::shared_ptr<db::Connection> c) { central = std::move(c); }))
            return QStringLiteral("Main failed: ") + (ui.asked.empty() ? QString() : ui.asked[0].prompt);
        const QString server = central->property(QStringLiteral("Server Name"));
        if (server != QLatin1String("CENTRAL")) return QStringLiteral("server name '%1'").arg(server);
        if (central->Driver() != QLatin1String("ODBC Driver 17 for SQL Server"))
            return QStringLiteral("driver '%1'").arg(central->Driver());
        return modPrincipal::strDBCentral == QLatin1String("VexaDis") ? QString() : modPrincipal::strDBCentral;
    });
    run("a central connection that fails names its server and driver in the box", [&] {
        const QString clave = QStringLiteral("vexagest/CadenaConexion");
        const QVariant guardada = settings::value(clave);
        const QString servidor = QStringLiteral("127.0.0.1,%1").arg(puertoCerrado);
        settings::setValue(clave, platform::empresa::Cifrar(
                                      QStringLiteral("Provider=sqloledb;Data Source=%1;Initial Catalog=VexaDis;"
                                                     "User ID=sa;Password=x;").arg(servidor),
                                      settings::claveDescifrado()));
        ui.asked.clear();
        const bool abierta = modPrincipal::Main([](std::shared_ptr<db::Connection>) {});
        settings::setValue(clave, guardada);
        if (abierta) return QStringLiteral("opened");
        if (ui.asked.size() != 1) return QStringLiteral("%1 boxes").arg(ui.asked.size());
        const QString esperado = QStringLiteral("\n\nServidor: %1\nControlador ODBC: ODBC Driver 17 for SQL Server").arg(servidor);
        return ui.asked[0].prompt.endsWith(esperado) ? QString() : QStringLiteral("box '%1'").arg(ui.asked[0].prompt);
    });
    run("Qt's Spanish texts travel inside the program", [&] {
        if (!QFile::exists(QStringLiteral(":/traducciones/qtbase_es.qm"))) return QStringLiteral("no resource");
        if (!platform::ui::loadSpanishTranslations(app)) return QStringLiteral("not loaded");
        const QString si = QCoreApplication::translate("QPlatformTheme", "&Yes");
        return si == QStringLiteral("&Sí") ? QString() : QStringLiteral("\"&Yes\" reads '%1'").arg(si);
    });
    // soporte-config.exe kept it in the Credential Manager; the settings say only where.
    run("a secret kept in the Credential Manager is read back", [] {
        const QString referencia = settings::value(QStringLiteral("prueba/Clave")).toString();
        if (!referencia.startsWith(QLatin1String("llavero:"))) return QStringLiteral("stored as '%1'").arg(referencia.left(8));
        const QString leida = platform::empresa::cDescifrador().Descifrar(referencia, settings::claveDescifrado());
        return leida == QStringLiteral("Llavero.Pw1") ? QString() : QStringLiteral("another value was read");
    });

    // FreeTDS stands in under each name; each is told its own encryption options.
    QStringList drivers = db::sqlServerDrivers();
    drivers << QStringLiteral("SQL Server") << QString();
    for (const QString& driver : drivers) {
        const QByteArray name = "connects through driver '" + (driver.isEmpty() ? QByteArray("(newest installed)") : driver.toUtf8()) + "'";
        run(name.constData(), [&] {
            if (driver.isEmpty()) settings::remove(QLatin1String(db::kDriverSetting));
            else settings::setValue(QLatin1String(db::kDriverSetting), driver);
            db::Connection c;
            c.Open(connectionString(origen));
            const QString server = c.property(QStringLiteral("Server Name"));
            return server == QLatin1String("TPV01") ? QString() : QStringLiteral("server name '%1'").arg(server);
        });
    }
    settings::remove(QLatin1String(db::kDriverSetting));

    run("names and data outside the ANSI code page survive, as literals and as parameters", [&] {
        db::Connection c;
        c.Open(connectionString(destino));
        c.Execute(QStringLiteral("CREATE TABLE [Año] (Descripción nvarchar(40) NULL)"));
        c.Execute(QStringLiteral("INSERT INTO [Año] (Descripción) VALUES (N'Peña 5 € Ωλ')"));
        db::Parameter p;
        p.Value = QStringLiteral("Łódź àéíóú ñ");
        db::runStatement(c.handles(), 30, QStringLiteral("INSERT INTO [Año] (Descripción) VALUES (?)"), {p});
        auto rs = c.Execute(QStringLiteral("SELECT Descripción FROM [Año] ORDER BY Descripción DESC"));
        if (rs->Fields(0).Name != QStringLiteral("Descripción")) return QStringLiteral("column ") + rs->Fields(0).Name;
        return differ(rows(c, QStringLiteral("SELECT Descripción FROM [Año] ORDER BY Descripción DESC")),
                      {{QStringLiteral("Peña 5 € Ωλ")}, {QStringLiteral("Łódź àéíóú ñ")}});
    });

    std::vector<std::pair<QString, QString>> errores;
    run("the direct import between two tills copies an identity table and creates a missing one", [&] {
        clsDBVexaMODA e;
        // The run's failure log is the program's, as the windows give it.
        corridas::ContextoCorrida contexto;
        contexto.registrarFallo = modPrincipal::EscribirLog;
        e.setContexto(contexto);
        e.setSrvOrigen(origen);
        e.setSrvDestino(destino);
        e.setDBOrigen(QStringLiteral("VexaDis_TPV"));
        e.setDBDestino(QStringLiteral("VexaDis_TPV"));
        QObject::connect(&e, &clsDBVexaMODA::Error,
                         [&](const QString& t, const QString& d) { errores.emplace_back(t, d); });
        e.Importar();
        db::Connection c;
        c.Open(connectionString(destino));
        QString problem = differ(rows(c, QStringLiteral("SELECT Codigo, Descripcion, Precio FROM Articulos ORDER BY Codigo")),
                                 {{"1", QStringLiteral("Camiseta niño"), "9.9500"},
                                  {"3", QStringLiteral("Crème brûlée 5 €"), "5.0000"},
                                  {"4", QStringLiteral("Łódź Ωmega"), "NULL"}});
        if (problem.isEmpty())
            problem = differ(rows(c, QStringLiteral("SELECT Cod_Familia, Nombre FROM Familias ORDER BY Cod_Familia")),
                             {{"1", QStringLiteral("Señora")}, {"2", QStringLiteral("Calzado €")}});
        return problem;
    });
    run("the failed table is reported and written to the failure log in CP1252 with CR LF", [&] {
        if (errores.size() != 1 || errores[0].first != QStringLiteral("Importar Tabla  (0)Promoción"))
            return QStringLiteral("%1 errors, first '%2'").arg(errores.size()).arg(errores.empty() ? QString() : errores[0].first);
        const QByteArray log = readFile(QDir(programa.path()).filePath(QStringLiteral("VoruzurizuDozod.Log")));
        return logProblem(log, QByteArray("Ultimo SQL Lanzado: \r\n") + "SELECT  Id, X, Extra INTO #CopiaTabla"
                                                                          " FROM [" + origen.toLatin1() + "].[VexaDis_TPV].dbo.[Promoci\xF3n] ");
    });

    run("a log that cannot go beside the program goes to the local application data", [&] {
        sistema::setProgramFolder(QDir(programa.path()).filePath(QStringLiteral("no existe")));
        const QString carpeta = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        const QString ruta = QDir(carpeta).filePath(QStringLiteral("VoruzurizuDozod.Log"));
        QFile::remove(ruta);
        modPrincipal::EscribirLog(QStringLiteral("Señal de prueba"));
        sistema::setProgramFolder(programa.path());
        return logProblem(readFile(ruta), "\tSe\xF1" "al de prueba\r\n");
    });

    run("the network check finds an open port and a closed one", [&] {
        using namespace std::chrono;
        const uint16_t abierto = uint16_t(origen.section(QLatin1Char(','), 1).toUInt());
        if (!platform::red::conectarTcp(QStringLiteral("127.0.0.1"), abierto, steady_clock::now() + seconds(5)))
            return QStringLiteral("open port %1 not reached").arg(abierto);
        if (platform::red::conectarTcp(QStringLiteral("127.0.0.1"), puertoCerrado, steady_clock::now() + seconds(5)))
            return QStringLiteral("closed port %1 reached").arg(puertoCerrado);
        return QString();
    });

    run("the updater is found on a mapped drive, and not on a drive that is not there", [&] {
        if (!sistema::existeArchivo(actualizador)) return QStringLiteral("not found: ") + actualizador;
        if (sistema::existeArchivo(QStringLiteral("Q:\\Vexa\\VexaDBUPDATE.exe"))) return QStringLiteral("found on Q:");
        return QString();
    });
    run("the updater starts with exactly its command line", [&] {
        const QString carpeta = actualizador.left(actualizador.lastIndexOf(QLatin1Char('\\')));
        const QString linea = actualizador + QStringLiteral(" /S:") + destino +
                              QStringLiteral(" /D:VexaDis_TPV /U:vexa /P:\"dos palabras\" /Año:ñ");
        QFile::remove(salida);
        sistema::iniciarProceso(linea, carpeta);
        for (int i = 0; i < 200 && !QFile::exists(salida); ++i) QThread::msleep(100);
        const QStringList registro = QString::fromUtf8(readFile(salida)).split(QLatin1Char('\n'));
        if (registro.size() < 2) return QStringLiteral("the updater did not start");
        if (registro[0] != linea) return QStringLiteral("command line [%1]").arg(registro[0]);
        if (registro[1].compare(carpeta, Qt::CaseInsensitive) != 0) return QStringLiteral("folder ") + registro[1];
        return QString();
    });

    platform::ui::install(nullptr);
    std::printf("%d passed, %d failed\n", g_passed, g_failed);
    return g_failed == 0 ? 0 : 1;
}
