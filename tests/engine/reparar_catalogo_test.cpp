// On SQL Server 2000 the repair writes the system catalog: 'allow updates' is
// switched off again after each failure of the emergency step, on a new
// connection when the first cannot, and a repair that cannot says so with the
// statement to run by hand.

#include "reparar_fixture.h"

using namespace enginetest;
using namespace platform::ui;

namespace {

const std::string kAbrir = "sp_configure 'allow updates', 1 reconfigure with override ";
const std::string kCerrar = "sp_configure 'allow updates', 0 reconfigure with override";

struct FalloCatalogo {
    const char* nombre;
    std::vector<std::string> patrones;  // one failure for each, in order
    int cierres;                        // "allow updates" 0 statements sent
    int permitido;                      // 'allow updates' as the server ends
    bool lineaManual;                   // the last lines name the statement to run by hand
};
void PrintTo(const FalloCatalogo& c, std::ostream* os) { *os << c.nombre; }

const FalloCatalogo kFallos[] = {
    {"EmergencyBitRefused", {"^UPDATE sysdatabases set status = status \\| -32768"}, 1, 0, false},
    {"CatalogClosedOnASecondConnection", {"allow updates', 0"}, 2, 0, false},
    {"CatalogCannotBeClosed", {"allow updates', 0", "allow updates', 0"}, 2, 1, true},
};

class RepararCatalogo : public Reparar, public ::testing::WithParamInterface<FalloCatalogo> {
protected:
    std::string filas(const std::string& db, const std::string& tabla)
    {
        f.sim->server("TPV00").markSuspect(db, false);
        auto c = f.connect("TPV00", "master");
        auto r = c.exec("SELECT COUNT(*) FROM [" + db + "].dbo.[" + tabla + "]");
        f.sim->server("TPV00").markSuspect(db, true);
        return r.ok && !r.rows.empty() && r.rows[0][0] ? *r.rows[0][0] : "";
    }
};

} // namespace

TEST_P(RepararCatalogo, allowUpdatesIsPutBackOrTheBoxSaysHow)
{
    const FalloCatalogo& c = GetParam();
    ASSERT_EQ(filas("VexaMODA", "Articulos"), "2");
    for (const auto& p : c.patrones) f.sim->server("TPV00").failNext(p, 5808, "Ad hoc update to system catalogs is not supported.");
    ui.answers = {vbNo};
    auto e = reparador("TPV00");
    try {
        e->RepararBD();
    } catch (const platform::Error&) {
        // The emergency step itself failed: the repair stops there.
    }
    const auto j = f.journal("TPV00");
    EXPECT_EQ(std::count(j.begin(), j.end(), kAbrir), 1);
    EXPECT_EQ(std::count(j.begin(), j.end(), kCerrar), c.cierres);
    EXPECT_EQ(f.sim->server("TPV00").configOptions()["allow updates"].second, c.permitido);
    const QStringList estado = e->EstadoFinal();
    const bool manual = std::any_of(estado.begin(), estado.end(), [](const QString& l) {
        return l.startsWith(QStringLiteral("'allow updates' sigue activado en ")) &&
               l.endsWith(QStringLiteral("; ejecute en master: sp_configure 'allow updates', 0 reconfigure with override"));
    });
    EXPECT_EQ(manual, c.lineaManual) << estado.join('|').toStdString();
    for (const auto& st : j) EXPECT_EQ(st.find("DROP DATABASE VexaMODA\n"), std::string::npos) << st;
    EXPECT_EQ(filas("VexaMODA", "Articulos"), "2");
}

INSTANTIATE_TEST_SUITE_P(Fallos, RepararCatalogo, ::testing::ValuesIn(kFallos),
                         [](const ::testing::TestParamInfo<FalloCatalogo>& i) { return std::string(i.param.nombre); });
