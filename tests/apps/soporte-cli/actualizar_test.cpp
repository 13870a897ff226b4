// soporte-cli actualizar on the demo: two tills rebuilt from TPV01, straight
// or through the bridge, with counters and tickets, and the JSON report held
// against the rows the servers end with; a switched-off till in a list; a
// run stopped by Ctrl-C.

#include "cli_fixture.h"

#include "soporte_version.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace {

using clitest::CliDemo;

QStringList actualizar(std::initializer_list<QString> mas)
{
    QStringList args{QStringLiteral("actualizar"), QStringLiteral("--aplicacion"), QStringLiteral("VexaPOS"),
                     QStringLiteral("--origen"), QStringLiteral("1/1")};
    for (const QString& m : mas) args << m;
    return args;
}

class CliActualizar : public CliDemo, public ::testing::WithParamInterface<bool> {};

TEST_P(CliActualizar, TwoTillsAreRebuiltAndTheReportSaysWhatTheServersHold)
{
    const bool puente = GetParam();
    const QString informe = carpeta(QStringLiteral("informe.json"));
    QStringList args = actualizar({QStringLiteral("--destino"), QStringLiteral("12,TPV03"), QStringLiteral("--contadores"),
                                   QStringLiteral("--tickets"), QStringLiteral("--json"), informe});
    if (puente) args << QStringLiteral("--puente");
    const auto s = ejecutar(args);
    ASSERT_EQ(s.codigo, 0) << s.out.toStdString() << s.err.toStdString();

    // The result lines are the window's, a section per till, then the summary.
    const QStringList lineas = s.out.split(u'\n');
    EXPECT_TRUE(lineas.contains(QStringLiteral("Caja 2/12 (TPV02)"))) << s.out.toStdString();
    EXPECT_TRUE(lineas.contains(QStringLiteral("Caja 1/33 (TPV03)"))) << s.out.toStdString();
    EXPECT_EQ(lineas.count(QStringLiteral("Importacion terminada")), 2) << s.out.toStdString();
    EXPECT_TRUE(lineas.contains(QStringLiteral("Cajas: 2  Hechas: 2  Con errores: 0  Fallidas: 0"))) << s.out.toStdString();
    // The progress went to standard error.
    EXPECT_TRUE(s.err.contains(QStringLiteral("Tabla 1 de "))) << s.err.toStdString();

    const QJsonObject j = jsonDe(informe);
    EXPECT_EQ(j[QStringLiteral("programa")].toString(), QStringLiteral("soporte-cli"));
    EXPECT_EQ(j[QStringLiteral("version")].toString(), QLatin1String(kSoporteVersion));
    EXPECT_EQ(j[QStringLiteral("resultado")].toString(), QStringLiteral("hecho"));
    // The program's clock stands at the servers' moment.
    EXPECT_TRUE(j[QStringLiteral("inicio")].toString().startsWith(QStringLiteral("2024-05-20T10:0")))
        << j[QStringLiteral("inicio")].toString().toStdString();
    EXPECT_GE(j[QStringLiteral("segundos")].toDouble(), 0.0);
    const QJsonObject opciones = j[QStringLiteral("opciones")].toObject();
    EXPECT_EQ(opciones[QStringLiteral("puente")].toBool(), puente);
    EXPECT_TRUE(opciones[QStringLiteral("contadores")].toBool());
    EXPECT_EQ(j[QStringLiteral("resumen")].toObject()[QStringLiteral("hechas")].toInt(), 2);

    const QJsonArray cajas = j[QStringLiteral("cajas")].toArray();
    ASSERT_EQ(cajas.size(), 2);
    const char* servidores[] = {"TPV02", "TPV03"};
    for (int i = 0; i < 2; ++i) {
        const QJsonObject caja = cajas[i].toObject();
        const std::string servidor = servidores[i];
        EXPECT_EQ(caja[QStringLiteral("servidor")].toString().toStdString(), servidor);
        EXPECT_EQ(caja[QStringLiteral("resultado")].toString(), QStringLiteral("hecho"));
        const QJsonObject ruta = caja[QStringLiteral("ruta")].toObject();
        EXPECT_EQ(ruta[QStringLiteral("origen")].toObject()[QStringLiteral("servidor")].toString(), QStringLiteral("TPV01"));
        EXPECT_EQ(ruta[QStringLiteral("destino")].toObject()[QStringLiteral("base")].toString(), QStringLiteral("VexaDis_TPV"));
        EXPECT_EQ(ruta[QStringLiteral("puente")].isObject(), puente);

        // Every table the till got: the rows the report gives are the rows it holds, and the source's.
        const QJsonArray tablas = caja[QStringLiteral("tablas")].toArray();
        int importadas = 0;
        for (const QJsonValue& v : tablas) {
            const QJsonObject t = v.toObject();
            const std::string tabla = t[QStringLiteral("tabla")].toString().toStdString();
            // The bridge reads each table into the bridge database first; its last pass is the till's.
            if (puente && t[QStringLiteral("pase")].toString() != QStringLiteral("exportacion_puente")) continue;
            ++importadas;
            EXPECT_TRUE(t[QStringLiteral("error")].isNull()) << tabla;
            EXPECT_TRUE(t[QStringLiteral("resultado")].toString() == QStringLiteral("copiada") ||
                        t[QStringLiteral("resultado")].toString() == QStringLiteral("creada"))
                << tabla;
            const long enCaja = filas(servidor, "VexaDis_TPV", tabla);
            EXPECT_EQ(t[QStringLiteral("filas")].toInteger(), enCaja) << servidor << " " << tabla;
            EXPECT_EQ(enCaja, filas("TPV01", "VexaDis_TPV", tabla)) << servidor << " " << tabla;
        }
        EXPECT_GT(importadas, 10) << servidor;
        EXPECT_EQ(caja[QStringLiteral("tablasImportadas")].toInt(), importadas);
        EXPECT_TRUE(caja[QStringLiteral("errores")].toArray().isEmpty());

        // Each counter table, recovered from the central server.
        const QJsonArray contadores = caja[QStringLiteral("contadores")].toArray();
        ASSERT_FALSE(contadores.isEmpty()) << servidor;
        for (const QJsonValue& v : contadores) {
            const QJsonObject c = v.toObject();
            EXPECT_NE(c[QStringLiteral("resultado")].toString(), QStringLiteral("no_recuperados"))
                << c[QStringLiteral("linea")].toString().toStdString();
        }
        EXPECT_TRUE(caja[QStringLiteral("tickets")].toObject()[QStringLiteral("terminado")].toBool());
        // The till has the central server's tickets of its last week.
        const auto tickets = consulta(servidor, "VexaDis_TPV", "SELECT COUNT(*) FROM TPV_Tickets");
        ASSERT_FALSE(tickets.empty());
        EXPECT_GT(std::stol(*tickets[0][0]), 0) << servidor;
        // Its identity is its own.
        const auto init = consulta(servidor, "VexaDis_TPV", "SELECT Almacen, NroCaja FROM TPV_Init");
        ASSERT_EQ(init.size(), 1u) << servidor;
        EXPECT_EQ(*init[0][0], std::to_string(caja[QStringLiteral("almacen")].toInt())) << servidor;
        EXPECT_EQ(*init[0][1], std::to_string(caja[QStringLiteral("codigo")].toInt())) << servidor;

        // The run was saved as the window saves it.
        const QString registro = caja[QStringLiteral("registro")].toString();
        EXPECT_TRUE(QFile::exists(registro)) << registro.toStdString();
    }
    EXPECT_EQ(registros().size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Procedimientos, CliActualizar, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Puente" : "Directa"; });

TEST_F(CliDemo, ASwitchedOffTillFailsAndTheNextStillRuns)
{
    // The list as a script keeps it: one till a line, a comment, a blank line, by number, shop/till and server.
    QFile lista(carpeta(QStringLiteral("cajas.txt")));
    ASSERT_TRUE(lista.open(QIODevice::WriteOnly));
    lista.write("# Tienda Norte, y una de la Centro\n12\n\n2/44\n  TPV03  \n");
    lista.close();
    const auto s = ejecutar(actualizar({QStringLiteral("--destinos"), lista.fileName(), QStringLiteral("--json"),
                                        QStringLiteral("-")}));
    EXPECT_EQ(s.codigo, 2) << s.err.toStdString();
    // With the report on standard output the result lines go to standard error.
    const QJsonObject j = json(s.out);
    EXPECT_EQ(j[QStringLiteral("resultado")].toString(), QStringLiteral("fallida"));
    const QJsonObject resumen = j[QStringLiteral("resumen")].toObject();
    EXPECT_EQ(resumen[QStringLiteral("hechas")].toInt(), 2);
    EXPECT_EQ(resumen[QStringLiteral("fallidas")].toInt(), 1);
    const QJsonArray cajas = j[QStringLiteral("cajas")].toArray();
    ASSERT_EQ(cajas.size(), 3);
    EXPECT_EQ(cajas[0].toObject()[QStringLiteral("resultado")].toString(), QStringLiteral("hecho"));
    const QJsonObject apagada = cajas[1].toObject();
    EXPECT_EQ(apagada[QStringLiteral("servidor")].toString(), QStringLiteral("TPV04"));
    EXPECT_FALSE(apagada[QStringLiteral("responde")].toBool());
    EXPECT_EQ(apagada[QStringLiteral("resultado")].toString(), QStringLiteral("fallida"));
    EXPECT_TRUE(apagada[QStringLiteral("errores")].toArray()[0].toObject()[QStringLiteral("error")].toString().contains(
        QStringLiteral("No Conectada")));
    EXPECT_TRUE(apagada[QStringLiteral("tablas")].toArray().isEmpty());
    EXPECT_EQ(cajas[2].toObject()[QStringLiteral("resultado")].toString(), QStringLiteral("hecho"));
    EXPECT_TRUE(s.err.contains(QStringLiteral("Cajas: 3  Hechas: 2  Con errores: 0  Fallidas: 1"))) << s.err.toStdString();
    // TPV03's rows came after TPV04 failed.
    EXPECT_EQ(filas("TPV03", "VexaDis_TPV", "Articulos"), filas("TPV01", "VexaDis_TPV", "Articulos"));
}

TEST_F(CliDemo, CtrlCStopsTheRunAsCancelarDoesAndTheTableInFlightKeepsItsRows)
{
    // TPV02 holds the read of Articulos until the run is stopped.
    const char* lectura = "INTO #CopiaTabla FROM \\[.*\\]\\.\\[VexaDis_TPV\\]\\.dbo\\.\\[Articulos\\]";
    sim->server("TPV02").addDelay(lectura, std::chrono::milliseconds(20000));
    const long antes = filas("TPV02", "VexaDis_TPV", "Articulos");
    const QString informe = carpeta(QStringLiteral("informe.json"));
    bool enviada = false;
    const auto s = ejecutar(actualizar({QStringLiteral("--destino"), QStringLiteral("12,33"), QStringLiteral("--json"), informe}),
                            [&](QProcess& p, const QString& err) {
                                if (!err.contains(QStringLiteral("  Articulos"))) return false;
                                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                                ::kill(pid_t(p.processId()), SIGINT);
                                enviada = true;
                                return true;
                            });
    ASSERT_TRUE(enviada) << s.err.toStdString();
    EXPECT_EQ(s.codigo, 130) << s.out.toStdString() << s.err.toStdString();
    EXPECT_TRUE(s.out.contains(QStringLiteral("Operación cancelada por el usuario."))) << s.out.toStdString();
    EXPECT_EQ(filas("TPV02", "VexaDis_TPV", "Articulos"), antes);

    const QJsonObject j = jsonDe(informe);
    EXPECT_EQ(j[QStringLiteral("resultado")].toString(), QStringLiteral("cancelada"));
    EXPECT_EQ(j[QStringLiteral("codigoSalida")].toInt(), 130);
    const QJsonArray cajas = j[QStringLiteral("cajas")].toArray();
    ASSERT_EQ(cajas.size(), 2);
    EXPECT_EQ(cajas[0].toObject()[QStringLiteral("resultado")].toString(), QStringLiteral("cancelada"));
    // No other till starts once the run was stopped.
    EXPECT_EQ(cajas[1].toObject()[QStringLiteral("resultado")].toString(), QStringLiteral("sin_empezar"));
    for (const auto& e : sim->server("TPV03").journal().entries()) EXPECT_NE(e.kind, sqlsim::JournalEntry::Kind::Batch);
}

} // namespace

namespace {

TEST_F(CliDemo, TheSchemaUpdaterHasEndedBeforeTheRunGoesOn)
{
    const auto s = ejecutar(actualizar({QStringLiteral("--destino"), QStringLiteral("12"), QStringLiteral("--esquema"),
                                        QStringLiteral("--tickets"), QStringLiteral("--json"), carpeta(QStringLiteral("i.json"))}));
    ASSERT_EQ(s.codigo, 0) << s.out.toStdString() << s.err.toStdString();
    // The engine's password goes to the updater's command line, and nowhere the program writes.
    const QString clave = QString::fromStdString(testsupport::demoPassword("TPV02", "vexa"));
    QFile informe(carpeta(QStringLiteral("i.json")));
    ASSERT_TRUE(informe.open(QIODevice::ReadOnly));
    for (const QString& texto : {s.out, s.err, QString::fromUtf8(informe.readAll())})
        EXPECT_FALSE(texto.contains(clave)) << texto.toStdString();
    EXPECT_TRUE(s.err.contains(QStringLiteral("Esperando al actualizador"))) << s.err.toStdString();
    // The stand-in updater writes its record before it ends: the program waited for it, so the
    // record is there as soon as the program is done.
    QFile registro(carpeta(QStringLiteral("actualizador.txt")));
    ASSERT_TRUE(registro.open(QIODevice::ReadOnly));
    const QStringList lineas = QString::fromUtf8(registro.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(lineas.size(), 4);
    EXPECT_EQ(lineas.mid(1, 3), (QStringList{QStringLiteral("TPV02"), QStringLiteral("VexaDis_TPV"), QStringLiteral("VexaPOS.snp")}));
    const QStringList salida = s.out.split(u'\n');
    EXPECT_LT(salida.indexOf(QStringLiteral("Actualizando D.B. Destino")),
              salida.indexOf(QRegularExpression(QStringLiteral("Recuperando Tickets .*"))))
        << s.out.toStdString();
}

} // namespace

namespace {

TEST_F(CliDemo, CtrlCBeforeTheRunBeginsEndsTheProgramWithNothingChanged)
{
    // The central server holds the till list back: the program is still getting ready.
    sim->server("CENTRAL").addDelay("FROM TPVS", std::chrono::milliseconds(20000));
    const auto inicio = std::chrono::steady_clock::now();
    const auto s = ejecutar(actualizar({QStringLiteral("--destino"), QStringLiteral("12")}), [&](QProcess& p, const QString&) {
        for (const auto& e : sim->server("CENTRAL").journal().entries())
            if (e.text.find("FROM TPVS") != std::string::npos) {
                ::kill(pid_t(p.processId()), SIGINT);
                return true;
            }
        return false;
    });
    EXPECT_EQ(s.codigo, 130) << s.err.toStdString();
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(15));
    EXPECT_TRUE(s.err.contains(QStringLiteral("no se ha cambiado nada"))) << s.err.toStdString();
    EXPECT_TRUE(sim->server("TPV02").journal().entries().empty());
    EXPECT_TRUE(registros().isEmpty());
}

} // namespace

namespace {

TEST_F(CliDemo, AFailedTableEndsTheRunWithCode1AndGoesToTheFailureLog)
{
    sim->server("TPV02").failNext("INSERT INTO VexaDis_TPV\\.dbo\\.Marcas", 547,
                                  "The INSERT statement conflicted with the CHECK constraint \"CK_Marcas\".");
    const long antes = filas("TPV02", "VexaDis_TPV", "Marcas");
    const QString informe = carpeta(QStringLiteral("informe.json"));
    const auto s = ejecutar(actualizar({QStringLiteral("--destino"), QStringLiteral("12"), QStringLiteral("--json"), informe}));
    EXPECT_EQ(s.codigo, 1) << s.out.toStdString() << s.err.toStdString();
    EXPECT_TRUE(s.out.split(u'\n').contains(
        QStringLiteral("Marcas").leftJustified(50, u' ') + QStringLiteral("0  Registros importados (ERROR)")))
        << s.out.toStdString();

    const QJsonObject j = jsonDe(informe);
    EXPECT_EQ(j[QStringLiteral("resultado")].toString(), QStringLiteral("con_errores"));
    const QJsonObject caja = j[QStringLiteral("cajas")].toArray()[0].toObject();
    EXPECT_EQ(caja[QStringLiteral("resultado")].toString(), QStringLiteral("con_errores"));
    bool vista = false;
    for (const QJsonValue& v : caja[QStringLiteral("tablas")].toArray()) {
        const QJsonObject t = v.toObject();
        if (t[QStringLiteral("tabla")].toString() != QStringLiteral("Marcas")) continue;
        vista = true;
        // The till's table kept its rows, and the report says so.
        EXPECT_EQ(t[QStringLiteral("resultado")].toString(), QStringLiteral("fallida_conservada"));
        EXPECT_EQ(t[QStringLiteral("filas")].toInt(), 0);
        EXPECT_TRUE(t[QStringLiteral("error")].toString().contains(QStringLiteral("CK_Marcas")));
    }
    EXPECT_TRUE(vista);
    EXPECT_EQ(filas("TPV02", "VexaDis_TPV", "Marcas"), antes);

    // The failure log beside the program, as the windows write it.
    QFile log(carpeta(QStringLiteral("programa/VoruzurizuDozod.Log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray texto = log.readAll();
    EXPECT_TRUE(texto.contains("\tUltimo SQL Lanzado: \r\n")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Marcas")) << texto.toStdString();
}

} // namespace
