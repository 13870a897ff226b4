// The till update window on the demo's own servers, as `scripts/demo.sh`
// starts them: each application's direct run and the bridge run rebuild
// TPV02 from TPV01, every table, the ones a foreign key references too, and
// the till ends with its own identity and the central server's tickets of its
// last week.

#include "windows/update/frmactualizarcaja.h"

#include "platform/db/connection.h"
#include "platform/empresa/settings.h"
#include "platform/ui/ui.h"
#include "sim/simulator.h"
#include "startup/modprincipal.h"
#include "support/demo.h"
#include "support/odbc_client.h"
#include "support/relojes.h"
#include "windows/registro.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <optional>

namespace {

using testsupport::demoPassword;

struct CasoDemo {
    const char* nombre;
    int aplicacion;  // 0 VexaPOS, 1 VexaMODA
    int procedimiento;  // 0 direct, 6 bridge
    const char* base;
    const char* referenciada;  // the table another table's foreign key references
    const char* hija;          // that table
    const char* clave;         // the key
};

class updateDemo : public ::testing::TestWithParam<CasoDemo> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The demo's rows are dated from its servers' clock: both clocks are held at one moment.
        sim = sqlsim::Simulator::fromConfigFile(testsupport::demoConfig(), testsupport::relojServidor(testsupport::momentoPrueba()));
        relojes.emplace(*sim);
        QFile conf(dir.filePath(QStringLiteral("freetds.conf")));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        for (const auto& name : sim->names())
            conf.write(("[" + name + "]\n\thost = 127.0.0.1\n\tport = " + std::to_string(sim->port(name)) + "\n").c_str());
        conf.close();
        m_freetdsAntes = qgetenv("FREETDSCONF");
        qputenv("FREETDSCONF", conf.fileName().toLocal8Bit());
        platform::empresa::settings::useFolder(dir.path());
        corridas::setCarpetaEjecuciones(dir.path());
        platform::ui::install(&ui);
        modPrincipal::strDBCentral = QStringLiteral("VexaDis");

        central = std::make_shared<platform::db::Connection>();
        central->Open(QStringLiteral("Provider=sqloledb;Data Source=CENTRAL;Initial Catalog=VexaDis;User ID=sa;Password=") +
                      QString::fromStdString(demoPassword("CENTRAL", "sa")) + QStringLiteral(";"));
    }
    void TearDown() override
    {
        ventana.reset();
        central.reset();
        if (m_freetdsAntes.isEmpty()) qunsetenv("FREETDSCONF");
        else qputenv("FREETDSCONF", m_freetdsAntes);
        platform::ui::install(nullptr);
        platform::empresa::settings::useFolder(std::nullopt);
        corridas::setCarpetaEjecuciones(std::nullopt);
        relojes.reset();
        modPrincipal::bEsVexaMODA = false;
    }

    std::vector<testsupport::Row> consulta(const std::string& server, const std::string& db, const std::string& sql)
    {
        auto c = testsupport::OdbcConnection::open("127.0.0.1", sim->port(server), "sa", demoPassword(server, "sa"), db, "7.4");
        auto r = c.exec(sql);
        EXPECT_TRUE(r.ok) << sql << "\n" << testsupport::describe(r.diags);
        return r.rows;
    }

    // The window on the central server with the case's application and TPV02 as the target, the given options ticked.
    frmActualizarCaja& abrir(std::initializer_list<int> opciones)
    {
        const CasoDemo& caso = GetParam();
        ventana = std::make_unique<frmActualizarCaja>();
        frmActualizarCaja& w = *ventana;
        w.setConexionServidor(central);
        w.show();
        w.findChild<QComboBox*>(QStringLiteral("cboAplicacion"))->setCurrentIndex(caso.aplicacion);
        auto* destino = w.findChild<QComboBox*>(QStringLiteral("cboCajaDestino"));
        // Listed by shop, then till: TPV01 and TPV03 of shop 1, then TPV02 and the switched-off TPV04 of shop 2.
        EXPECT_EQ(destino->count(), 4);
        EXPECT_TRUE(destino->itemText(3).contains(QStringLiteral("TPV04"))) << destino->itemText(3).toStdString();
        EXPECT_TRUE(destino->itemText(2).contains(QStringLiteral("TPV02"))) << destino->itemText(2).toStdString();
        destino->setCurrentIndex(2);
        for (int i : opciones) w.findChild<QCheckBox*>(QStringLiteral("chkOpciones_%1").arg(i))->setChecked(true);
        return w;
    }

    QTemporaryDir dir;
    std::unique_ptr<sqlsim::Simulator> sim;
    std::optional<testsupport::RelojesFijos> relojes;  // made once sim is
    platform::ui::ScriptedUserInterface ui;
    std::shared_ptr<platform::db::Connection> central;
    std::unique_ptr<frmActualizarCaja> ventana;

private:
    QByteArray m_freetdsAntes;
};

TEST_P(updateDemo, RebuildsTPV02FromTPV01WithoutErrors)
{
    const CasoDemo& caso = GetParam();
    // Both procedures recover the counters, and the tickets.
    frmActualizarCaja& w = abrir({caso.procedimiento, 2, 1});
    w.findChild<QPushButton*>(QStringLiteral("cmdActualizar"))->click();
    while (w.actualizando()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    // The run's lines, without the one that says where its record went.
    QStringList l = w.textoResultado().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    l.removeIf([](const QString& x) { return x.startsWith(QLatin1String(corridas::kGuardadoEn)); });
    ASSERT_GE(l.size(), 4);
    // The tables a foreign key references are refreshed too: the run has no error.
    EXPECT_TRUE(l.filter(QStringLiteral("ERROR")).isEmpty()) << w.textoResultado().toStdString();
    const int resumen = int(l.indexOf(QStringLiteral("Importacion terminada")));
    ASSERT_GE(resumen, 0);
    ASSERT_GE(l.size(), resumen + 3);
    EXPECT_EQ(l[resumen + 2], QStringLiteral("Errores:           0"));
    // The summary goes on with every counter table of the application, each recovered, and ends
    // with every copied table found as the source holds it.
    ASSERT_GE(l.size(), resumen + 4);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Verificadas (\\d+) tablas: iguales \\1, distintas 0$")).match(l.back()).hasMatch())
        << l.back().toStdString();
    const QStringList contadores = l.mid(resumen + 3, l.size() - resumen - 4);
    EXPECT_EQ(contadores.size(), 3) << w.textoResultado().toStdString();
    for (const QString& c : contadores) EXPECT_TRUE(c.startsWith(QStringLiteral("Contadores recuperados: "))) << c.toStdString();
    if (caso.procedimiento == 0) {
        EXPECT_TRUE(l.contains(QStringLiteral("Recuperendo contadores").leftJustified(50) + QStringLiteral("OK")));
    }

    // Every other table holds what its line says, as many rows as the source's.
    const std::string db = caso.base;
    int importadas = 0;
    for (const QString& linea : l) {
        const int fin = linea.indexOf(QStringLiteral("  Registros importados"));
        if (fin < 50) continue;
        ++importadas;
        const std::string tabla = linea.left(50).trimmed().toStdString();
        const std::string filas = linea.mid(50, fin - 50).toStdString();
        const std::string cuenta = "SELECT COUNT(*) FROM " + tabla;
        EXPECT_EQ(consulta("TPV02", db, cuenta), (std::vector<testsupport::Row>{{filas}})) << tabla;
        EXPECT_EQ(consulta("TPV01", db, cuenta), (std::vector<testsupport::Row>{{filas}})) << tabla;
    }
    EXPECT_GE(importadas, 10);
    EXPECT_TRUE(l.filter(QRegularExpression(QStringLiteral("^") + QString::fromLatin1(caso.referenciada) + QStringLiteral(" +[1-9][0-9]*  Registros importados$"))).size() == 1)
        << w.textoResultado().toStdString();
    // The key is on again, its rows checked.
    const std::string clave = caso.clave;
    EXPECT_EQ(consulta("TPV02", db,
                       "SELECT OBJECTPROPERTY(OBJECT_ID('" + clave + "'), 'CnstIsDisabled'), "
                       "OBJECTPROPERTY(OBJECT_ID('" + clave + "'), 'CnstIsNotTrusted')"),
              (std::vector<testsupport::Row>{{"0", "0"}}));
    EXPECT_EQ(consulta("TPV02", db, std::string("SELECT COUNT(*) FROM ") + caso.hija + " h WHERE NOT EXISTS (SELECT * FROM " +
                                        caso.referenciada + " p WHERE p." + (caso.aplicacion ? "Cod_Grupo = h.Cod_Grupo" : "Cod_Familia = h.Cod_Familia") + ")"),
              (std::vector<testsupport::Row>{{"0"}}));
    EXPECT_EQ(l[resumen + 1], QStringLiteral("Tablas Importadas: ") + QString::number(importadas));
    EXPECT_TRUE(ui.asked.empty());

    // The till keeps its identity and gets its own tickets of the last week.
    EXPECT_EQ(consulta("TPV02", db, "SELECT Almacen, NroCaja FROM TPV_Init"), (std::vector<testsupport::Row>{{"2", "12"}}));
    const auto tickets = consulta("TPV02", db, "SELECT Cod_Almacen, Caja, Codigo FROM TPV_Tickets ORDER BY Codigo");
    EXPECT_FALSE(tickets.empty());
    EXPECT_EQ(tickets, consulta("CENTRAL", "VexaDis",
                                "SELECT Cod_Almacen, Caja, Codigo FROM TPV_Tickets WHERE Cod_Empresa = 1 AND Cod_Almacen = 2 "
                                "AND Caja = 12 AND Fecha >= getdate() - 7 ORDER BY Codigo"));
}

// With "Eliminar B.D. Destino" the till's database is dropped and created again, so every table, the counter
// tables too, is created by the run: each keeps the source's definition, and its counters come back from the
// central server, the same rows on a second identical run.
TEST_P(updateDemo, ADroppedTillGetsEveryCounterTableBackTheSameEachTime)
{
    const CasoDemo& caso = GetParam();
    frmActualizarCaja& w = abrir({caso.procedimiento, 1, 3});
    const std::string db = caso.base;
    const std::vector<std::string> tablas = caso.aplicacion
                                                ? std::vector<std::string>{"TPV_Contador_Ticket_Caja", "TPV_Control", "Contador_Vales"}
                                                : std::vector<std::string>{"TPV_Contador_Ticket_Caja", "TPV_Control", "TPV_ControlCaja"};
    std::vector<std::vector<testsupport::Row>> antes;
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        ui.answers = {platform::ui::vbYes, platform::ui::vbYes};
        w.findChild<QPushButton*>(QStringLiteral("cmdActualizar"))->click();
        while (w.actualizando()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const QStringList l = w.textoResultado().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        EXPECT_TRUE(l.filter(QStringLiteral("ERROR")).isEmpty()) << w.textoResultado().toStdString();
        const int resumen = int(l.indexOf(QStringLiteral("Importacion terminada")));
        ASSERT_GE(resumen, 0) << w.textoResultado().toStdString();
        EXPECT_EQ(l.mid(resumen + 2, 1), QStringList{QStringLiteral("Errores:           0")});
        QStringList recuperados;
        for (const auto& t : tablas) recuperados << QStringLiteral("Contadores recuperados: ") + QString::fromStdString(t);
        EXPECT_EQ(l.mid(resumen + 3, int(recuperados.size())), recuperados);
        // Then the verification, and only where the run's record went.
        ASSERT_EQ(l.size(), resumen + 3 + recuperados.size() + 2) << w.textoResultado().toStdString();
        EXPECT_TRUE(l[l.size() - 2].startsWith(QLatin1String("Verificadas "))) << l[l.size() - 2].toStdString();
        EXPECT_TRUE(l.back().startsWith(QLatin1String(corridas::kGuardadoEn))) << l.back().toStdString();
        std::vector<std::vector<testsupport::Row>> ahora;
        for (const auto& t : tablas) {
            ahora.push_back(consulta("TPV02", db, "SELECT * FROM " + t + " ORDER BY 1, 2"));
            EXPECT_FALSE(ahora.back().empty()) << t;
        }
        // The ticket counter's year is computed, as on the source.
        EXPECT_EQ(consulta("TPV02", db, "SELECT COLUMNPROPERTY(OBJECT_ID('TPV_Contador_Ticket_Caja'), 'Cod_Ejercicio', 'IsComputed')"),
                  (std::vector<testsupport::Row>{{"1"}}));
        if (vez == 1) {
            EXPECT_EQ(ahora, antes);
        }
        antes = ahora;
    }
}

INSTANTIATE_TEST_SUITE_P(Demo, updateDemo,
                         ::testing::Values(CasoDemo{"VexaPOSDirecta", 0, 0, "VexaDis_TPV", "Familias", "Subfamilias", "FK_Subfamilias_Familias"},
                                           CasoDemo{"VexaMODADirecta", 1, 0, "VexaMODA", "Grupos_Tallas", "Tallas", "FK_Tallas_Grupos_Tallas"},
                                           CasoDemo{"VexaPOSPuente", 0, 6, "VexaDis_TPV", "Familias", "Subfamilias", "FK_Subfamilias_Familias"},
                                           CasoDemo{"VexaMODAPuente", 1, 6, "VexaMODA", "Grupos_Tallas", "Tallas", "FK_Tallas_Grupos_Tallas"}),
                         [](const ::testing::TestParamInfo<CasoDemo>& i) { return std::string(i.param.nombre); });

} // namespace
