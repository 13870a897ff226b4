// The repair keeps a whole copy of the data at every moment: it refuses before
// changing anything when it cannot, compares the copies before each drop, and
// puts back a database that was not suspect when it stops short.

#include "reparar_fixture.h"

#include <map>

using namespace enginetest;
using namespace platform::ui;

namespace {

struct Servidor {
    std::string nombre;
    bool es2000;
};
// TPV09 is a SQL Server 2005, added by the tests that name it.
const std::vector<Servidor> kServidores{{"TPV05", false}, {"TPV09", false}, {"TPV00", true}};
void PrintTo(const Servidor& s, std::ostream* os) { *os << s.nombre; }

using Filas = std::map<std::string, std::string>;  // table -> row count
const Filas kSembradas{{"Articulos", "2"}, {"Familias", "1"}};

const QString kPreguntaSana =
    QStringLiteral("La base de datos VexaMODA no está marcada como sospechosa. ¿Desea repararla de todos modos?");
const QString kPrimeraPregunta = QStringLiteral("Se va a eliminar la base de datos origen: VexaMODA\r\nVERIFICAR que se realizo "
                                                "correctamente la copia de los datos en VexaMODA_Temp\r\nSi para continuar\r\n\r\n"
                                                "Comprobado: 3 tablas y 3 filas, las mismas en VexaMODA y en VexaMODA_Temp.");
const QString kCopiaAnterior =
    QStringLiteral("Ya existe la base de datos VexaMODA_Temp, que puede contener la copia de un intento anterior de reparar "
                   "VexaMODA: no se ha cambiado nada. Revise su contenido y elimínela o cámbiele el nombre antes de volver a "
                   "reparar.");
constexpr int kSiNoPorDefectoNo = vbYesNo + vbExclamation + vbDefaultButton2;

std::string consultaEstado(bool es2000, const std::string& bd)
{
    return es2000 ? "SELECT name, status FROM master.dbo.sysdatabases WHERE name IN (N'" + bd + "', N'" + bd + "_Temp')"
                  : "SELECT name, state_desc FROM master.sys.databases WHERE name IN (N'" + bd + "', N'" + bd + "_Temp')";
}

// Adds the SQL Server 2005 the fixture lacks.
void agregar2005(testsupport::SimFixture& f)
{
    f.add(serverSetup("TPV09", testsupport::kVersion2005, {kSospechosa}));
    f.sim->server("TPV09").markSuspect("VexaMODA");
}

class CopiaEntera : public Reparar, public ::testing::WithParamInterface<Servidor> {
protected:
    void SetUp() override
    {
        Reparar::SetUp();
        if (GetParam().nombre == "TPV09") agregar2005(f);
    }
    const Servidor& s() { return GetParam(); }
    sqlsim::VirtualServer& servidor() { return f.sim->server(s().nombre); }

    // The rows of each seeded table of db; a table that is not there is missing.
    // A database still marked suspect is read with its mark taken off for the count.
    Filas filas(const std::string& db, bool sospechosa = false)
    {
        if (sospechosa) servidor().markSuspect(db, false);
        Filas out;
        auto c = f.connect(s().nombre, "master");
        for (const auto& [tabla, _] : kSembradas) {
            auto r = c.exec("SELECT COUNT(*) FROM [" + db + "].dbo.[" + tabla + "]");
            if (r.ok && !r.rows.empty() && r.rows[0][0]) out[tabla] = *r.rows[0][0];
        }
        if (sospechosa) servidor().markSuspect(db, true);
        return out;
    }

    // state_desc, or sysdatabases.status on 2000.
    std::string estado(const std::string& db)
    {
        auto c = f.connect(s().nombre, "master");
        auto r = c.exec(s().es2000 ? "SELECT status FROM master.dbo.sysdatabases WHERE name = '" + db + "'"
                                   : "SELECT state_desc FROM master.sys.databases WHERE name = '" + db + "'");
        return r.ok && !r.rows.empty() && r.rows[0][0] ? *r.rows[0][0] : "";
    }
    bool enEmergencia(const std::string& db)
    {
        const std::string e = estado(db);
        return s().es2000 ? (std::stol(e) & 32768) != 0 : e == "EMERGENCY";
    }
    bool existe(const std::string& db)
    {
        auto c = f.connect(s().nombre, "master");
        auto r = c.exec("SELECT COUNT(*) FROM master.dbo.sysdatabases WHERE name = '" + db + "'");
        return r.ok && r.rows == std::vector<Row>{{"1"}};
    }
    bool recibida(const std::string& sentencia)
    {
        auto j = f.journal(s().nombre);
        return std::find(j.begin(), j.end(), sentencia) != j.end();
    }
};

std::string nombre(const ::testing::TestParamInfo<Servidor>& info)
{
    return info.param.es2000 ? "Sql2000" : info.param.nombre == "TPV09" ? "Sql2005" : "Sql2008";
}

} // namespace

TEST_P(CopiaEntera, aTableThatFailsAtTheCopyOutStopsTheRepairWithoutAQuestion)
{
    servidor().failNext("INSERT INTO VexaMODA_Temp\\.dbo\\.Familias ", 8152, "String or binary data would be truncated.");
    auto e = reparador(s().nombre);
    e->RepararBD();

    EXPECT_TRUE(ui.asked.empty());
    EXPECT_EQ(events.errors, (std::vector<std::pair<std::string, std::string>>{
                                 {"Importar Tabla  (0)Familias",
                                  "El servidor rechazó la sentencia: String or binary data would be truncated."},
                                 {"Comprobar Familias", "filas: 1 en VexaMODA, 0 en VexaMODA_Temp"}}));
    EXPECT_EQ(e->EstadoFinal(), kDetenidaEnEmergencia);
    EXPECT_FALSE(e->CopiaDeVuelta());
    for (const auto& st : f.journal(s().nombre)) EXPECT_EQ(st.find("DROP DATABASE"), std::string::npos) << st;
    EXPECT_EQ(filas("VexaMODA"), kSembradas);
    EXPECT_EQ(filas("VexaMODA_Temp"), (Filas{{"Articulos", "2"}, {"Familias", "0"}}));
    EXPECT_TRUE(enEmergencia("VexaMODA"));
}

TEST_P(CopiaEntera, aPartialCopyBackKeepsTheScratchDatabaseWithoutAQuestion)
{
    // Only the copy back writes into VexaMODA itself.
    servidor().failNext("INSERT INTO VexaMODA\\.dbo\\.Familias ", 8152, "String or binary data would be truncated.");
    ui.answers = {vbYes};
    auto e = reparador(s().nombre);
    e->RepararBD();

    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0].prompt, kPrimeraPregunta);
    EXPECT_EQ(events.errors.size(), 3u);
    EXPECT_EQ(events.errors[0],
              (std::pair<std::string, std::string>{"Importar Tabla  (0)Familias",
                                                   "El servidor rechazó la sentencia: String or binary data would be truncated."}));
    EXPECT_EQ(events.errors[1],
              (std::pair<std::string, std::string>{"Comprobar Familias", "filas: 1 en VexaMODA_Temp, 0 en VexaMODA"}));
    EXPECT_EQ(events.errors[2].first, "ActualizarBaseDatos");
    EXPECT_EQ(e->EstadoFinal(),
              (QStringList{QStringLiteral("Reparación incompleta: VexaMODA no coincide con VexaMODA_Temp; no se elimina "
                                          "VexaMODA_Temp."),
                           QStringLiteral("VexaMODA: recreada, con una copia incompleta de los datos"),
                           QStringLiteral("VexaMODA_Temp: copia completa de los datos, conservada")}));
    EXPECT_TRUE(e->CopiaDeVuelta());
    EXPECT_TRUE(recibida("DROP DATABASE VexaMODA"));
    EXPECT_FALSE(recibida("DROP DATABASE VexaMODA_Temp"));
    EXPECT_EQ(filas("VexaMODA_Temp"), kSembradas);
    EXPECT_EQ(filas("VexaMODA"), (Filas{{"Articulos", "2"}, {"Familias", "0"}}));
}

TEST_P(CopiaEntera, aSuspectDatabaseAnsweredNoStaysInEmergencyBesideItsCopy)
{
    ui.answers = {vbNo};
    auto e = reparador(s().nombre);
    e->RepararBD();

    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0].prompt, kPrimeraPregunta);
    EXPECT_EQ(e->EstadoFinal(),
              (QStringList{QStringLiteral("Reparación cancelada: no se ha eliminado ninguna base de datos."),
                           QStringLiteral("VexaMODA: en modo de emergencia (EMERGENCY), con sus datos legibles para "
                                          "recuperarlos a mano"),
                           QStringLiteral("VexaMODA_Temp: copia completa de VexaMODA, conservada")}));
    EXPECT_FALSE(recibida("ALTER DATABASE VexaMODA SET ONLINE"));
    // No status written back on 2000: only the one that sets the emergency bit.
    for (const auto& st : f.journal(s().nombre)) {
        if (st.rfind("UPDATE sysdatabases set status = ", 0) == 0) {
            EXPECT_NE(st.find("status | -32768"), std::string::npos) << st;
        }
    }
    EXPECT_TRUE(enEmergencia("VexaMODA"));
    EXPECT_EQ(filas("VexaMODA"), kSembradas);
    EXPECT_EQ(filas("VexaMODA_Temp"), kSembradas);
}

TEST_P(CopiaEntera, aHealthyDatabaseAnsweredNoAtTheFirstDropIsPutBack)
{
    servidor().markSuspect("VexaMODA", false);
    const std::string antes = estado("VexaMODA");
    ui.answers = {vbYes, vbNo};
    auto e = reparador(s().nombre);
    e->RepararBD();

    ASSERT_EQ(ui.asked.size(), 2u);
    EXPECT_EQ(ui.asked[0].prompt, kPreguntaSana);
    EXPECT_EQ(ui.asked[0].buttons, kSiNoPorDefectoNo);
    EXPECT_EQ(ui.asked[1].prompt, kPrimeraPregunta);
    EXPECT_TRUE(events.errors.empty()) << events.errors[0].first << ": " << events.errors[0].second;
    const QString lineaBD =
        s().es2000 ? QStringLiteral("VexaMODA: se ha vuelto a escribir su estado anterior, sin cambios; puede que SQL Server "
                                    "tenga que reiniciarse para verla en línea")
                   : QStringLiteral("VexaMODA: de nuevo en línea (ONLINE), sin cambios");
    EXPECT_EQ(e->EstadoFinal(), (QStringList{QStringLiteral("Reparación cancelada: no se ha eliminado ninguna base de datos."),
                                             lineaBD, QStringLiteral("VexaMODA_Temp: copia completa de VexaMODA, conservada")}));

    auto j = f.journal(s().nombre);
    if (s().es2000) {
        // The saved status goes back, with the catalog writable only for that update.
        ASSERT_GE(j.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(j.end() - 3, j.end()),
                  (std::vector<std::string>{"sp_configure 'allow updates', 1 reconfigure with override ",
                                            "UPDATE sysdatabases set status = " + antes + " WHERE name = 'VexaMODA'",
                                            "sp_configure 'allow updates', 0 reconfigure with override"}));
        EXPECT_EQ(servidor().configOptions()["allow updates"].second, 0);
    } else {
        ASSERT_FALSE(j.empty());
        EXPECT_EQ(j.back(), "ALTER DATABASE VexaMODA SET ONLINE");
    }
    EXPECT_EQ(estado("VexaMODA"), antes);
    EXPECT_EQ(filas("VexaMODA"), kSembradas);
    EXPECT_EQ(filas("VexaMODA_Temp"), kSembradas);
    // Writable again.
    EXPECT_EQ(query(s().nombre, "VexaMODA", "INSERT INTO Familias VALUES (2, N'Calzado') SELECT COUNT(*) FROM Familias"),
              (std::vector<Row>{{"2"}}));
}

TEST_P(CopiaEntera, aHealthyDatabaseAnsweredYesIsRepairedWithEveryRow)
{
    servidor().markSuspect("VexaMODA", false);
    ui.answers = {vbYes, vbYes, vbYes};
    auto e = reparador(s().nombre);
    e->RepararBD();

    ASSERT_EQ(ui.asked.size(), 3u);
    EXPECT_EQ(ui.asked[0].prompt, kPreguntaSana);
    EXPECT_EQ(ui.asked[2].prompt, QStringLiteral("Desea eliminar la base de datos: VexaMODA_Temp\r\n\r\n"
                                                 "Comprobado: 3 tablas y 3 filas, las mismas en VexaMODA_Temp y en VexaMODA."))
        << ui.asked[2].prompt.toStdString();
    EXPECT_EQ(e->EstadoFinal(), (QStringList{QStringLiteral("VexaMODA: reparada, con todos los datos de la copia"),
                                             QStringLiteral("VexaMODA_Temp: eliminada")}));
    EXPECT_TRUE(e->CopiaDeVuelta());
    EXPECT_EQ(filas("VexaMODA"), kSembradas);
    EXPECT_FALSE(existe("VexaMODA_Temp"));
}

TEST_P(CopiaEntera, aFailedEmergencyStepLeavesNoScratchDatabaseBehind)
{
    servidor().failNext("SET EMERGENCY|UPDATE sysdatabases set status = status", 5011,
                        "User does not have permission to alter database 'VexaMODA', the database does not exist, or the "
                        "database is not in a state that allows access checks.",
                        14);
    auto e = reparador(s().nombre);
    EXPECT_THROW(e->RepararBD(), platform::Error);
    EXPECT_TRUE(ui.asked.empty());
    EXPECT_TRUE(recibida("DROP DATABASE VexaMODA_Temp"));
    EXPECT_FALSE(existe("VexaMODA_Temp"));
    EXPECT_EQ(filas("VexaMODA", true), kSembradas);
}

TEST_P(CopiaEntera, aHealthyDatabaseWhoseCopyCannotStartIsPutBack)
{
    servidor().markSuspect("VexaMODA", false);
    const std::string antes = estado("VexaMODA");
    // The copy's table listing is the first statement over the source database.
    ui.answers = {vbYes};
    auto e = reparador(s().nombre);
    servidor().failNext("Information_Schema\\.Tables", 4060,
                        "Cannot open database \"VexaMODA\" requested by the login. The login failed.", 11);
    EXPECT_THROW(e->RepararBD(), platform::Error);
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0].prompt, kPreguntaSana);
    EXPECT_TRUE(recibida(s().es2000 ? "UPDATE sysdatabases set status = " + antes + " WHERE name = 'VexaMODA'"
                                    : "ALTER DATABASE VexaMODA SET ONLINE"));
    EXPECT_EQ(estado("VexaMODA"), antes);
    EXPECT_EQ(filas("VexaMODA"), kSembradas);
}

INSTANTIATE_TEST_SUITE_P(Versiones, CopiaEntera, ::testing::ValuesIn(kServidores), nombre);

namespace {

// A repair that cannot keep a whole copy stops after the state query, having changed nothing.
struct Rechazo {
    const char* caso;
    std::string bd;
    bool copiaAnterior;  // a VexaMODA_Temp is already there
    bool sana;           // VexaMODA is not marked suspect
    std::vector<int> respuestas;
    size_t preguntas;
    QString mensaje;
    int32_t numero;      // each refusal has a number of its own
};

const std::vector<Rechazo> kRechazos{
    {"staleScratchDatabase", "VexaMODA", true, false, {}, 0, kCopiaAnterior, -2147221500},
    {"staleScratchDatabaseBesideAHealthyOne", "VexaMODA", true, true, {}, 0, kCopiaAnterior, -2147221500},
    {"missingDatabase", "VexaPOS", false, false, {}, 0,
     QStringLiteral("La base de datos VexaPOS no existe: no se ha cambiado nada."), -2147221499},
    {"healthyDatabaseAnsweredNo", "VexaMODA", false, true, {vbNo}, 1, QStringLiteral("Operación cancelada por el usuario."),
     -2147221503},
};

void PrintTo(const Rechazo& r, std::ostream* os) { *os << r.caso; }

class Rechazada : public Reparar, public ::testing::WithParamInterface<std::tuple<Servidor, Rechazo>> {
protected:
    void SetUp() override
    {
        Reparar::SetUp();
        if (std::get<0>(GetParam()).nombre == "TPV09") agregar2005(f);
    }
};

} // namespace

TEST_P(Rechazada, changesNothingAfterTheStateQuery)
{
    const auto& [srv, r] = GetParam();
    auto& server = f.sim->server(srv.nombre);
    if (r.copiaAnterior)
        server.runScript("CREATE DATABASE VexaMODA_Temp\nGO\nUSE VexaMODA_Temp\n"
                         "CREATE TABLE Articulos (Codigo int, Descripcion varchar(50))\n"
                         "INSERT INTO Articulos VALUES (1, 'Camisa')",
                         "sa");
    if (r.sana) server.markSuspect("VexaMODA", false);
    received(srv.nombre);

    ui.answers = r.respuestas;
    auto e = engine(srv.nombre, srv.nombre, QString::fromStdString(r.bd), QString::fromStdString(r.bd + "_Temp"));
    e->setCrearBDDestino(true);
    try {
        e->RepararBD();
        ADD_FAILURE() << "RepararBD returned";
    } catch (const platform::Error& err) {
        EXPECT_EQ(err.description(), r.mensaje);
        EXPECT_EQ(err.number(), r.numero);
    }
    ASSERT_EQ(ui.asked.size(), r.preguntas);
    if (r.preguntas) {
        EXPECT_EQ(ui.asked[0].prompt, kPreguntaSana);
    }
    EXPECT_EQ(received(srv.nombre), (std::vector<std::string>{"SELECT @@Version", consultaEstado(srv.es2000, r.bd)}));
    EXPECT_TRUE(events.errors.empty());

    // Every row where it was.
    if (!r.sana) server.markSuspect("VexaMODA", false);
    EXPECT_EQ(query(srv.nombre, "VexaMODA", "SELECT COUNT(*) FROM Articulos"), (std::vector<Row>{{"2"}}));
    EXPECT_EQ(query(srv.nombre, "VexaMODA", "SELECT COUNT(*) FROM Familias"), (std::vector<Row>{{"1"}}));
    if (r.copiaAnterior) {
        EXPECT_EQ(query(srv.nombre, "VexaMODA_Temp", "SELECT COUNT(*) FROM Articulos"), (std::vector<Row>{{"1"}}));
    } else {
        EXPECT_EQ(query(srv.nombre, "master", "SELECT COUNT(*) FROM master.dbo.sysdatabases WHERE name = '" + r.bd + "_Temp'"),
                  (std::vector<Row>{{"0"}}));
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, Rechazada, ::testing::Combine(::testing::ValuesIn(kServidores), ::testing::ValuesIn(kRechazos)),
                         [](const auto& info) {
                             const Servidor& srv = std::get<0>(info.param);
                             return std::string(srv.es2000 ? "Sql2000_" : srv.nombre == "TPV09" ? "Sql2005_" : "Sql2008_") +
                                    std::get<1>(info.param).caso;
                         });
