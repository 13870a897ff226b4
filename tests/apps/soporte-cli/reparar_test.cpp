// soporte-cli reparar on the demo: TPV03's suspect VexaDis_TPV_Old rescued
// with --si, the report held against what the server ends with. The database
// is of an older version whose counter table lacks Cod_Ejercicio: its
// counters are not recovered, and the run ends done with errors.

#include "cli_fixture.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <map>
#include <regex>

namespace {

using clitest::CliDemo;

TEST_F(CliDemo, ASuspectDatabaseIsRepairedAndTheReportSaysWhereEachDatabaseWasLeft)
{
    const QString informe = carpeta(QStringLiteral("reparar.json"));
    const auto s = ejecutar({QStringLiteral("reparar"), QStringLiteral("--servidor"), QStringLiteral("TPV03"),
                             QStringLiteral("--base"), QStringLiteral("VexaDis_TPV_Old"), QStringLiteral("--aplicacion"),
                             QStringLiteral("VexaPOS"), QStringLiteral("--si"), QStringLiteral("--json"), informe});
    EXPECT_EQ(s.codigo, 1) << s.out.toStdString() << s.err.toStdString();

    const QJsonObject j = jsonDe(informe);
    EXPECT_EQ(j[QStringLiteral("orden")].toString(), QStringLiteral("reparar"));
    EXPECT_EQ(j[QStringLiteral("resultado")].toString(), QStringLiteral("con_errores"));
    const QJsonArray cajas = j[QStringLiteral("cajas")].toArray();
    ASSERT_EQ(cajas.size(), 1);
    const QJsonObject r = cajas[0].toObject();
    // TPV03 is till 1/33 of TPVS: its counters are checked afterwards.
    EXPECT_EQ(r[QStringLiteral("caja")].toString(), QStringLiteral("1/33"));
    EXPECT_EQ(r[QStringLiteral("ruta")].toObject()[QStringLiteral("copia")].toObject()[QStringLiteral("base")].toString(),
              QStringLiteral("VexaDis_TPV_Old_Temp"));
    EXPECT_EQ(r[QStringLiteral("estado")].toArray(),
              QJsonArray({QStringLiteral("VexaDis_TPV_Old: reparada, con todos los datos de la copia"),
                          QStringLiteral("VexaDis_TPV_Old_Temp: eliminada")}));
    bool contadorFallido = false;
    for (const QJsonValue& v : r[QStringLiteral("contadores")].toArray()) {
        const QJsonObject c = v.toObject();
        if (c[QStringLiteral("tabla")].toString() == QStringLiteral("TPV_Contador_Ticket_Caja")) {
            EXPECT_EQ(c[QStringLiteral("resultado")].toString(), QStringLiteral("no_recuperados"));
            EXPECT_TRUE(c[QStringLiteral("motivo")].toString().contains(QStringLiteral("Cod_Ejercicio")));
            contadorFallido = true;
        }
    }
    EXPECT_TRUE(contadorFallido);

    // The copy back is each table's last entry: the rows the recreated database holds.
    std::map<std::string, qint64> ultimas;
    for (const QJsonValue& v : r[QStringLiteral("tablas")].toArray()) {
        const QJsonObject t = v.toObject();
        EXPECT_EQ(t[QStringLiteral("pase")].toString(), QStringLiteral("reparacion"));
        EXPECT_TRUE(t[QStringLiteral("error")].isNull()) << t[QStringLiteral("tabla")].toString().toStdString();
        ultimas[t[QStringLiteral("tabla")].toString().toStdString()] = t[QStringLiteral("filas")].toInteger();
    }
    ASSERT_FALSE(ultimas.empty());
    // The counter tables the recovery then refreshed from the central server hold its rows instead.
    for (const QJsonValue& v : r[QStringLiteral("contadores")].toArray())
        if (v.toObject()[QStringLiteral("resultado")].toString() == QStringLiteral("recuperados"))
            ultimas.erase(v.toObject()[QStringLiteral("tabla")].toString().toStdString());
    for (const auto& [tabla, n] : ultimas) EXPECT_EQ(filas("TPV03", "VexaDis_TPV_Old", tabla), n) << tabla;

    // The database answers again, and its scratch copy went once the copy back agreed.
    const auto estado = consulta("TPV03", "master",
                                 "SELECT name, DATABASEPROPERTYEX(name, 'Status') FROM master.dbo.sysdatabases "
                                 "WHERE name LIKE 'VexaDis_TPV_Old%'");
    ASSERT_EQ(estado.size(), 1u);
    EXPECT_EQ(*estado[0][0], "VexaDis_TPV_Old");
    EXPECT_EQ(*estado[0][1], "ONLINE");
    EXPECT_EQ(registros().size(), 1);
    EXPECT_TRUE(registros()[0].startsWith(QStringLiteral("reparar_")));
}

} // namespace

namespace {

// The repair refuses to stop from the drop of the database until its data is
// back: a Ctrl-C then is said to wait, and the run stops once the copy back is whole.
TEST_F(CliDemo, CtrlCDuringTheCopyBackWaitsForItToEnd)
{
    const std::string copiaDeVuelta = "FROM \\[.*\\]\\.\\[VexaDis_TPV_Old_Temp\\]\\.dbo\\.\\[Articulos\\]";
    sim->server("TPV03").addDelay(copiaDeVuelta, std::chrono::milliseconds(2000));
    // The counters' check after it, which reads the central server, is slow too: the stop asked again meets it.
    sim->server("TPV03").addDelay("\\[CENTRAL\\]", std::chrono::milliseconds(1500));
    const std::regex patron(copiaDeVuelta);
    bool enviada = false;
    const auto s = ejecutar({QStringLiteral("reparar"), QStringLiteral("--servidor"), QStringLiteral("TPV03"),
                             QStringLiteral("--base"), QStringLiteral("VexaDis_TPV_Old"), QStringLiteral("--si")},
                            [&](QProcess& p, const QString&) {
                                for (const auto& e : sim->server("TPV03").journal().entries())
                                    if (std::regex_search(e.text, patron)) {
                                        ::kill(pid_t(p.processId()), SIGINT);
                                        enviada = true;
                                        return true;
                                    }
                                return false;
                            });
    ASSERT_TRUE(enviada);
    EXPECT_EQ(s.codigo, 130) << s.out.toStdString() << s.err.toStdString();
    EXPECT_TRUE(s.err.contains(QStringLiteral("Este paso no se puede detener"))) << s.err.toStdString();
    EXPECT_TRUE(s.err.contains(QStringLiteral("Cancelando..."))) << s.err.toStdString();
    EXPECT_TRUE(s.out.contains(QStringLiteral("Operación cancelada por el usuario."))) << s.out.toStdString();
    // Every table came back before the run stopped: both copies' lines give its rows, and it holds them.
    const QStringList articulos = s.out.split(u'\n').filter(QRegularExpression(QStringLiteral("^Articulos +[0-9]+  Registros")));
    ASSERT_EQ(articulos.size(), 2) << s.out.toStdString();
    EXPECT_EQ(articulos[0], articulos[1]);
    EXPECT_EQ(QString::number(filas("TPV03", "VexaDis_TPV_Old", "Articulos")),
              articulos[1].section(u' ', 1, 1, QString::SectionSkipEmpty));
}

} // namespace

namespace {

// With --verificar the repair's comparisons before each drop also compare
// the tables' checksums, and the report keeps the questions they answered.
TEST_F(CliDemo, AVerifiedRepairComparesChecksumsBeforeEachDrop)
{
    const QString informe = carpeta(QStringLiteral("reparar.json"));
    const auto s = ejecutar({QStringLiteral("reparar"), QStringLiteral("--servidor"), QStringLiteral("TPV03"),
                             QStringLiteral("--base"), QStringLiteral("VexaDis_TPV_Old"), QStringLiteral("--aplicacion"),
                             QStringLiteral("VexaPOS"), QStringLiteral("--verificar"), QStringLiteral("--si"),
                             QStringLiteral("--json"), informe});
    EXPECT_EQ(s.codigo, 1) << s.out.toStdString() << s.err.toStdString();
    const QJsonObject j = jsonDe(informe);
    EXPECT_TRUE(j[QStringLiteral("opciones")].toObject()[QStringLiteral("verificar")].toBool());
    const QJsonObject r = j[QStringLiteral("cajas")].toArray()[0].toObject();
    // Both drops were asked (the suspect database's, then the scratch copy's) after a comparison with the sums.
    const QJsonArray respondidas = r[QStringLiteral("respondidas")].toArray();
    ASSERT_EQ(respondidas.size(), 2) << s.out.toStdString();
    for (const QJsonValue& v : respondidas) {
        EXPECT_EQ(v.toObject()[QStringLiteral("respuesta")].toString(), QStringLiteral("si"));
        EXPECT_TRUE(v.toObject()[QStringLiteral("texto")].toString().contains(QStringLiteral("con los mismos datos (CHECKSUM_AGG)")))
            << v.toObject()[QStringLiteral("texto")].toString().toStdString();
    }
    bool sumada = false;
    for (const auto& e : sim->server("TPV03").journal().entries())
        sumada = sumada || e.text.find("CHECKSUM_AGG(BINARY_CHECKSUM(") != std::string::npos;
    EXPECT_TRUE(sumada);
    // Both comparisons agreed: the scratch copy was dropped as without the option.
    EXPECT_EQ(r[QStringLiteral("estado")].toArray(),
              QJsonArray({QStringLiteral("VexaDis_TPV_Old: reparada, con todos los datos de la copia"),
                          QStringLiteral("VexaDis_TPV_Old_Temp: eliminada")}));
}

} // namespace
