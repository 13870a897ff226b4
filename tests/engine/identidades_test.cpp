// A referenced identity table is refreshed with DELETE and its identity set
// with DBCC CHECKIDENT: the next row follows the rows copied, or takes the
// seed when none were, for every identity type and direction.

#include "engine_fixture.h"

using namespace enginetest;
using testsupport::Row;
using testsupport::serverSetup;

namespace {

struct Identidad {
    const char* nombre;
    const char* tipo;         // the column's type and IDENTITY clause
    std::vector<const char*> ids;  // the source's rows
    const char* siguiente;    // the id the next row of the target gets
};
void PrintTo(const Identidad& i, std::ostream* os) { *os << i.nombre; }

const Identidad kIdentidades[] = {
    {"BigintAtItsTop", "bigint IDENTITY(9223372036854775800,1)", {"9223372036854775800", "9223372036854775805"},
     "9223372036854775806"},
    {"Decimal", "decimal(38,0) IDENTITY(1,1)", {"1", "9000000000000000000"}, "9000000000000000001"},
    {"Downwards", "int IDENTITY(-1,-1)", {"-1", "-2", "-3"}, "-4"},
    {"DownwardsWithNothingCopied", "int IDENTITY(-1,-1)", {}, "-1"},
    {"BigintWithNothingCopied", "bigint IDENTITY(9223372036854775800,1)", {}, "9223372036854775800"},
};

std::string tablas(const Identidad& i, const std::vector<const char*>& ids)
{
    std::string sql = "CREATE DATABASE VexaDis_TPV\nGO\nUSE VexaDis_TPV\nCREATE TABLE Padre (Id " + std::string(i.tipo) +
                      " NOT NULL PRIMARY KEY, Nombre varchar(20) NULL)\n"
                      "CREATE TABLE Hijo (Id int NOT NULL, PadreId " + (std::string(i.tipo).substr(0, std::string(i.tipo).find(' '))) +
                      " NULL CONSTRAINT FK_Hijo_Padre REFERENCES Padre (Id))\n";
    if (!ids.empty()) {
        sql += "SET IDENTITY_INSERT Padre ON\n";
        for (const char* id : ids) sql += "INSERT INTO Padre (Id, Nombre) VALUES (" + std::string(id) + ", 'x')\n";
        sql += "SET IDENTITY_INSERT Padre OFF\n";
    }
    return sql;
}

class Identidades : public EngineFixture, public ::testing::WithParamInterface<Identidad> {};

} // namespace

TEST_P(Identidades, theNextRowFollowsTheCopyWithoutOverflow)
{
    const Identidad& i = GetParam();
    f.add(serverSetup("TPV01", testsupport::kVersion2005, {tablas(i, i.ids)}));
    // The target holds other rows, so that its identity is elsewhere.
    f.add(serverSetup("TPV02", testsupport::kVersion2008, {tablas(i, {std::string(i.tipo).find(",-1)") != std::string::npos ? "-50" : "7"})}));
    auto e = engine("TPV01", "TPV02");
    e->Importar();

    EXPECT_TRUE(events.errors.empty()) << events.errors[0].first << ": " << events.errors[0].second;
    EXPECT_EQ(query("TPV02", "VexaDis_TPV", "SELECT COUNT(*) FROM Padre"), (std::vector<Row>{{std::to_string(i.ids.size())}}));
    auto r = query("TPV02", "VexaDis_TPV", "INSERT INTO Padre (Nombre) VALUES ('siguiente') SELECT SCOPE_IDENTITY()");
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r[0][0].value_or("NULL"), i.siguiente);
}

INSTANTIATE_TEST_SUITE_P(Tipos, Identidades, ::testing::ValuesIn(kIdentidades),
                         [](const ::testing::TestParamInfo<Identidad>& i) { return std::string(i.param.nombre); });
