// Each type of the tills' tables, NOT NULL and nullable, read back by FreeTDS
// ODBC, by tedious and by python-tds: the value and the NULL survive, and the
// column travels with SQL Server's type code (a NOT NULL int as INT4, a
// nullable one as INTN), which tedious names and python-tds reads. A copy made
// by SELECT INTO keeps type and nullability.

#include "clients_fixture.h"

using namespace clienttest;
using namespace testsupport;

namespace {

struct TypeCase {
    const char* declaration;
    const char* literal;
    const char* tediousValue;  // JSON of the value tedious gives
    const char* odbcText;      // SQL_C_CHAR as FreeTDS gives it
    const char* notNullCode;   // tedious's name of the NOT NULL column's type
    const char* nullableCode;  // and of the nullable one's
    // python-tds: the type code it read for each column (its reader's, which
    // for char and binary is the var form's) and the JSON of the value.
    int pytdsNotNull = 0, pytdsNullable = 0;
    const char* pytdsValue = "null";
};

const TypeCase kTypes[] = {
    {"tinyint", "200", "200", "200", "TinyInt", "IntN", 48, 38, "200"},
    {"smallint", "-7", "-7", "-7", "SmallInt", "IntN", 52, 38, "-7"},
    {"int", "2147483647", "2147483647", "2147483647", "Int", "IntN", 56, 38, "2147483647"},
    {"bigint", "9000000000", "\"9000000000\"", "9000000000", "BigInt", "IntN", 127, 38, "9000000000"},
    {"bit", "1", "true", "1", "Bit", "BitN", 50, 104, "true"},
    {"decimal(10,2)", "1234.56", "1234.56", "1234.56", "DecimalN", "DecimalN", 106, 106, "\"1234.56\""},
    {"numeric(12,3)", "-1.5", "-1.5", "-1.500", "NumericN", "NumericN", 106, 106, "\"-1.5\""},
    {"money", "-12.3456", "-12.3456", "-12.3456", "Money", "MoneyN", 60, 110, "\"-12.3456\""},
    {"smallmoney", "12.5", "12.5", "12.5000", "SmallMoney", "MoneyN", 122, 110, "\"12.5\""},
    {"float", "0.5", "0.5", "0.5", "Float", "FloatN", 62, 109, "0.5"},
    {"real", "0.25", "0.25", "0.25", "Real", "FloatN", 59, 109, "0.25"},
    {"datetime", "'2026-03-04 05:06:07.123'", "\"2026-03-04T05:06:07.123Z\"", "2026-03-04 05:06:07.123", "DateTime",
     "DateTimeN", 61, 111, "\"2026-03-04T05:06:07.123000\""},
    {"smalldatetime", "'2026-03-04 05:06:00'", "\"2026-03-04T05:06:00.000Z\"", "2026-03-04 05:06:00", "SmallDateTime",
     "DateTimeN", 58, 111, "\"2026-03-04T05:06:00\""},
    {"char(4)", "'ab'", "\"ab  \"", "ab  ", "Char", "Char", 167, 167, "\"ab  \""},
    {"varchar(20)", "'Peña'", "\"Peña\"", "Peña", "VarChar", "VarChar", 167, 167, "\"Peña\""},
    {"nchar(3)", "N'ñ'", "\"ñ  \"", "ñ  ", "NChar", "NChar", 231, 231, "\"ñ  \""},
    {"nvarchar(20)", "N'Ñandú €'", "\"Ñandú €\"", "Ñandú €", "NVarChar", "NVarChar", 231, 231, "\"Ñandú €\""},
    {"text", "'largo'", "\"largo\"", "largo", "Text", "Text", 35, 35, "\"largo\""},
    {"ntext", "N'lárgo'", "\"lárgo\"", "lárgo", "NText", "NText", 99, 99, "\"lárgo\""},
    {"binary(4)", "0x0102", "\"0x01020000\"", "01020000", "Binary", "Binary", 165, 165, "\"0x01020000\""},
    {"varbinary(10)", "0x0A0B", "\"0x0A0B\"", "0a0b", "VarBinary", "VarBinary", 165, 165, "\"0x0A0B\""},
    {"image", "0x0A0B0C", "\"0x0A0B0C\"", "0a0b0c", "Image", "Image", 34, 34, "\"0x0A0B0C\""},
    {"uniqueidentifier", "'6F9619FF-8B86-D011-B42D-00C04FC964FF'", "\"6F9619FF-8B86-D011-B42D-00C04FC964FF\"",
     "6F9619FF-8B86-D011-B42D-00C04FC964FF", "UniqueIdentifier", "UniqueIdentifier", 36, 36, "\"6F9619FF-8B86-D011-B42D-00C04FC964FF\""},
};

class Types : public BothReleases {};

// Table Tn holds case n, NOT NULL and nullable; Cn is its copy by SELECT INTO.
std::string tableScript(const TypeCase& t, size_t n)
{
    std::string table = "T" + std::to_string(n);
    return "CREATE TABLE " + table + " (Lleno " + t.declaration + " NOT NULL, Vacio " + t.declaration +
           " NULL)\nINSERT INTO " + table + " VALUES (" + t.literal + ", NULL)\nSELECT * INTO C" +
           std::to_string(n) + " FROM " + table;
}

// A step that read "SELECT Lleno, Vacio" of one type's table as tedious sees
// it: the NOT NULL column's fixed code and value, the nullable one's code and NULL.
void expectFullAndEmpty(const nlohmann::json& step, const TypeCase& t, const char* how)
{
    ASSERT_TRUE(step["ok"]) << how << ": " << step.dump();
    const auto& result = step["results"][0];
    EXPECT_EQ(result["columns"][0]["type"], t.notNullCode) << how;
    EXPECT_EQ(result["columns"][1]["type"], t.nullableCode) << how;
    EXPECT_FALSE(result["columns"][0]["nullable"]) << how;
    EXPECT_TRUE(result["columns"][1]["nullable"]) << how;
    ASSERT_EQ(result["rows"].size(), 1u) << how;
    EXPECT_EQ(result["rows"][0][0], nlohmann::json::parse(t.tediousValue)) << how;
    EXPECT_TRUE(result["rows"][0][1].is_null()) << how;
}

TEST_P(Types, EachTypeRoundTripsThroughTedious)
{
    auto script = tedious();
    size_t n = 0;
    for (const TypeCase& t : kTypes) {
        script.batch(tableScript(t, n))
            .batch("SELECT Lleno, Vacio FROM T" + std::to_string(n))
            .batch("SELECT Lleno, Vacio FROM C" + std::to_string(n));
        ++n;
    }
    ClientRun run = script.run();
    ASSERT_EQ(run.steps().size(), 1 + 3 * n) << run.diagnostic();
    n = 0;
    for (const TypeCase& t : kTypes) {
        SCOPED_TRACE(t.declaration);
        size_t first = 1 + 3 * n++;
        ASSERT_TRUE(run.step(first)["ok"]) << run.step(first).dump();
        for (size_t i : {first + 1, first + 2}) expectFullAndEmpty(run.step(i), t, i == first + 1 ? "table" : "copy");
    }
}

TEST_P(Types, EachTypeRoundTripsThroughFreeTds)
{
    auto c = odbc();
    ASSERT_TRUE(c.connected()) << describe(c.diags());
    size_t n = 0;
    for (const TypeCase& t : kTypes) {
        SCOPED_TRACE(t.declaration);
        auto made = c.exec(tableScript(t, n));
        ASSERT_TRUE(made.ok) << describe(made.diags);
        for (std::string table : {"T", "C"}) {
            table += std::to_string(n);
            auto r = c.exec("SELECT Lleno, Vacio FROM " + table);
            ASSERT_TRUE(r.ok) << describe(r.diags);
            ASSERT_EQ(r.rows.size(), 1u);
            EXPECT_EQ(r.rows[0][0], t.odbcText) << table;
            EXPECT_FALSE(r.rows[0][1].has_value()) << table;
            EXPECT_FALSE(r.columns[0].nullable) << table;
            EXPECT_TRUE(r.columns[1].nullable) << table;
        }
        ++n;
    }
}

TEST_P(Types, EachTypeRoundTripsThroughPythonTds)
{
    ClientScript script(port(), Client::Pytds);
    script.connect("sa", kSaPassword, "Tienda", release().tedious);
    size_t n = 0;
    for (const TypeCase& t : kTypes) {
        script.batch(tableScript(t, n)).batch("SELECT Lleno, Vacio FROM C" + std::to_string(n));
        ++n;
    }
    ClientRun run = script.run();
    ASSERT_EQ(run.steps().size(), 1 + 2 * n) << run.diagnostic();
    n = 0;
    for (const TypeCase& t : kTypes) {
        SCOPED_TRACE(t.declaration);
        size_t first = 1 + 2 * n++;
        ASSERT_TRUE(run.step(first)["ok"]) << run.step(first).dump();
        const auto& step = run.step(first + 1);
        ASSERT_TRUE(step["ok"]) << step.dump();
        const auto& result = step["results"][0];
        EXPECT_EQ(result["columns"][0]["type"], t.pytdsNotNull);
        EXPECT_EQ(result["columns"][1]["type"], t.pytdsNullable);
        EXPECT_EQ(result["rows"], nlohmann::json::array({{nlohmann::json::parse(t.pytdsValue), nullptr}}));
    }
}

TEST_P(Types, RowversionTravelsAsEightBytesOfBinary)
{
    auto script = tedious();
    script.batch("CREATE TABLE Sellos (Id int NOT NULL, Sello rowversion) INSERT INTO Sellos (Id) VALUES (1)")
        .batch("SELECT Id, Sello FROM Sellos");
    ClientRun run = script.run();
    ASSERT_EQ(run.steps().size(), 3u) << run.diagnostic();
    const auto& result = run.step(2)["results"][0];
    EXPECT_EQ(result["columns"][1]["type"], "Binary");
    EXPECT_FALSE(result["columns"][1]["nullable"]);
    ASSERT_TRUE(result["rows"][0][1].is_string()) << result.dump();
    EXPECT_EQ(result["rows"][0][1].get<std::string>().size(), 2u + 16u);  // "0x" and eight bytes
}

INSTANTIATE_TEST_SUITE_P(Clients, Types, testing::ValuesIn(kReleases), releaseName);

} // namespace

// The types of SQL Server 2005 and 2008 on a 2019: the max types, and the
// date/time types with their own codes (TDS 7.3 and later).
const TypeCase kNewerTypes[] = {
    {"varchar(max)", "'Peña'", "\"Peña\"", "Peña", "VarChar", "VarChar"},
    {"nvarchar(max)", "N'Ñandú €'", "\"Ñandú €\"", "Ñandú €", "NVarChar", "NVarChar"},
    {"varbinary(max)", "0x0A0B", "\"0x0A0B\"", "0a0b", "VarBinary", "VarBinary"},
    {"date", "'2026-03-04'", "\"2026-03-04T00:00:00.000Z\"", "2026-03-04", "Date", "Date"},
    {"time", "'05:06:07.1234567'", "\"1970-01-01T05:06:07.123Z\"", "05:06:07.1234567", "Time", "Time"},
    {"time(0)", "'05:06:07.6'", "\"1970-01-01T05:06:08.000Z\"", "05:06:08", "Time", "Time"},
    {"datetime2", "'2026-03-04 05:06:07.1234567'", "\"2026-03-04T05:06:07.123Z\"", "2026-03-04 05:06:07.1234567",
     "DateTime2", "DateTime2"},
    {"datetime2(3)", "'2026-03-04T05:06:07.12345'", "\"2026-03-04T05:06:07.123Z\"", "2026-03-04 05:06:07.123",
     "DateTime2", "DateTime2"},
    {"datetimeoffset", "'2026-03-04 05:06:07.1234567 +01:00'", "\"2026-03-04T04:06:07.123Z\"",
     "2026-03-04 05:06:07.1234567 +01:00", "DateTimeOffset", "DateTimeOffset"},
};

TEST(NewerTypes, RoundTripOnA2019ThroughTediousAndFreeTds)
{
    SimFixture f;
    f.add(serverSetup("CENTRAL", kVersion2019, {"CREATE DATABASE Tienda"}));
    ClientScript script(f.sim->port("CENTRAL"));
    script.connect("sa", kSaPassword, "Tienda", "7_4");
    size_t n = 0;
    for (const TypeCase& t : kNewerTypes) {
        script.batch(tableScript(t, n))
            .batch("SELECT Lleno, Vacio FROM T" + std::to_string(n))
            .batch("SELECT Lleno, Vacio FROM C" + std::to_string(n));
        ++n;
    }
    ClientRun run = script.run();
    ASSERT_EQ(run.steps().size(), 1 + 3 * n) << run.diagnostic();
    auto c = f.connect("CENTRAL", "Tienda", "sa", "7.4");
    ASSERT_TRUE(c.connected()) << describe(c.diags());
    n = 0;
    for (const TypeCase& t : kNewerTypes) {
        SCOPED_TRACE(t.declaration);
        size_t first = 1 + 3 * n;
        ASSERT_TRUE(run.step(first)["ok"]) << run.step(first).dump();
        for (size_t i : {first + 1, first + 2}) {
            const auto& result = run.step(i)["results"][0];
            ASSERT_TRUE(run.step(i)["ok"]) << run.step(i).dump();
            EXPECT_EQ(result["columns"][0]["type"], t.notNullCode);
            EXPECT_EQ(result["columns"][1]["type"], t.nullableCode);
            ASSERT_EQ(result["rows"].size(), 1u);
            EXPECT_EQ(result["rows"][0][0], nlohmann::json::parse(t.tediousValue));
            EXPECT_TRUE(result["rows"][0][1].is_null());
        }
        for (std::string table : {"T", "C"}) {
            table += std::to_string(n);
            auto r = c.exec("SELECT Lleno, Vacio FROM " + table);
            ASSERT_TRUE(r.ok) << describe(r.diags);
            ASSERT_EQ(r.rows.size(), 1u);
            EXPECT_EQ(r.rows[0][0], t.odbcText) << table;
            EXPECT_FALSE(r.rows[0][1].has_value()) << table;
        }
        ++n;
    }
}

// A client of TDS 7.1 or 7.2 gets the 2008 date/time types as SQL Server
// sends them to it: nvarchar text.
TEST(NewerTypes, OlderClientsGetTheDateTypesAsText)
{
    SimFixture f;
    f.add(serverSetup("CENTRAL", kVersion2019, {"CREATE DATABASE Tienda"}));
    ClientScript script(f.sim->port("CENTRAL"));
    script.connect("sa", kSaPassword, "Tienda", "7_1")
        .batch("CREATE TABLE D (a date NOT NULL, b time(3) NULL, c datetime2 NULL, d datetimeoffset(0) NULL) "
               "INSERT INTO D VALUES ('2026-03-04', '05:06:07.5', '2026-03-04 05:06:07', '2026-03-04 05:06:07 -03:00')")
        .batch("SELECT a, b, c, d FROM D");
    ClientRun run = script.run();
    ASSERT_EQ(run.steps().size(), 3u) << run.diagnostic();
    const auto& result = run.step(2)["results"][0];
    ASSERT_TRUE(run.step(2)["ok"]) << run.step(2).dump();
    for (const auto& column : result["columns"]) EXPECT_EQ(column["type"], "NVarChar");
    EXPECT_EQ(result["rows"], nlohmann::json::parse(R"([["2026-03-04", "05:06:07.500", "2026-03-04 05:06:07.0000000",
                                                          "2026-03-04 05:06:07 -03:00"]])"));
    auto c = f.connect("CENTRAL", "Tienda", "sa", "7.1");
    auto r = c.exec("SELECT a, c FROM D");
    ASSERT_TRUE(r.ok) << describe(r.diags);
    EXPECT_EQ(r.rows.at(0)[0], "2026-03-04");
    EXPECT_EQ(r.rows.at(0)[1], "2026-03-04 05:06:07.0000000");
}

// SQL Server 2000 has none of them: the batch fails as it compiles.
TEST(NewerTypes, A2000RefusesTheDateTypes)
{
    SimFixture f;
    f.add(serverSetup("TPV00", kVersion2000, {"CREATE DATABASE Tienda"}));
    ClientScript script(f.sim->port("TPV00"));
    script.connect("sa", kSaPassword, "Tienda", "7_1")
        .batch("CREATE TABLE D (a int, b date)")
        .batch("SELECT 1\nSELECT CAST('2026-03-04' AS datetime2)");
    ClientRun run = script.run();
    ASSERT_EQ(run.steps().size(), 3u) << run.diagnostic();
    EXPECT_EQ(run.step(1)["errors"], nlohmann::json::parse(R"([{"number": 2715, "state": 6, "class": 16,
        "message": "Column or parameter #2: Cannot find data type date.", "lineNumber": 1, "procName": ""}])"));
    EXPECT_EQ(run.step(2)["errors"][0]["number"], 243);
    EXPECT_EQ(run.step(2)["errors"][0]["message"], "Type datetime2 is not a defined system type.");
    EXPECT_EQ(run.step(2)["errors"][0]["lineNumber"], 2);
    EXPECT_TRUE(run.step(2)["results"].empty()) << "nothing of the batch runs";
}

// The tills' copies go through a linked server: SELECT INTO and INSERT ...
// SELECT from a till into a 2019 keep each type, its NOT NULL and its values,
// as tedious reads them on the 2019.
template <size_t N>
void linkedCopiesKeepEachType(const char* till, const char* version, const char* tds, const TypeCase (&types)[N])
{
    SimFixture f;
    f.add(serverSetup("CENTRAL", kVersion2019, {"CREATE DATABASE Tienda"}));
    f.add(serverSetup(till, version, {"CREATE DATABASE Tienda"}));
    auto tpv = f.connect(till, "Tienda", "sa", tds);
    ASSERT_TRUE(tpv.connected()) << describe(tpv.diags());
    auto central = f.connect("CENTRAL", "Tienda");
    ASSERT_TRUE(central.connected()) << describe(central.diags());
    std::string source = f.sim->dataSource(till);
    ASSERT_TRUE(central.callProcedure("sp_addlinkedserver", {ProcParam::ofText("@server", source)}).ok);
    ASSERT_TRUE(central
                    .callProcedure("sp_addlinkedsrvlogin",
                                   {ProcParam::ofText("@rmtsrvname", source), ProcParam::ofText("@useself", "false"),
                                    ProcParam::ofText("@locallogin", std::nullopt), ProcParam::ofText("@rmtuser", "sa"),
                                    ProcParam::ofText("@rmtpassword", kSaPassword)})
                    .ok);

    ClientScript script(f.sim->port("CENTRAL"));
    script.connect("sa", kSaPassword, "Tienda", "7_4");
    size_t n = 0;
    for (const TypeCase& t : types) {
        std::string table = "T" + std::to_string(n);
        auto made = tpv.exec("CREATE TABLE " + table + " (Lleno " + t.declaration + " NOT NULL, Vacio " +
                             t.declaration + " NULL) INSERT INTO " + table + " VALUES (" + t.literal + ", NULL)");
        ASSERT_TRUE(made.ok) << t.declaration << ": " << describe(made.diags);
        std::string remote = "[" + source + "].Tienda.dbo." + table;
        script.batch("SELECT * INTO R" + std::to_string(n) + " FROM " + remote)
            .batch("CREATE TABLE I" + std::to_string(n) + " (Lleno " + t.declaration + " NOT NULL, Vacio " +
                   t.declaration + " NULL) INSERT INTO I" + std::to_string(n) + " SELECT Lleno, Vacio FROM " + remote)
            .batch("SELECT Lleno, Vacio FROM R" + std::to_string(n))
            .batch("SELECT Lleno, Vacio FROM I" + std::to_string(n));
        ++n;
    }
    ClientRun run = script.run();
    ASSERT_EQ(run.steps().size(), 1 + 4 * n) << run.diagnostic();
    n = 0;
    for (const TypeCase& t : types) {
        SCOPED_TRACE(t.declaration);
        size_t first = 1 + 4 * n++;
        EXPECT_TRUE(run.step(first)["ok"]) << run.step(first).dump();
        EXPECT_EQ(run.step(first)["rowCounts"], nlohmann::json::parse("[1]"));
        EXPECT_TRUE(run.step(first + 1)["ok"]) << run.step(first + 1).dump();
        for (size_t i : {first + 2, first + 3})
            expectFullAndEmpty(run.step(i), t, i == first + 2 ? "SELECT INTO" : "INSERT SELECT");
    }
    auto remote = f.sim->server(till).journal().entries();
    ASSERT_FALSE(remote.empty());
    EXPECT_EQ(remote.back().kind, sqlsim::JournalEntry::Kind::Linked);
    EXPECT_EQ(remote.back().login, "sa");
}

TEST(LinkedTypes, SelectIntoAndInsertSelectFromA2000KeepEachType)
{
    linkedCopiesKeepEachType("TPV00", kVersion2000, "7.1", kTypes);
}

// The same copies between a 2008 R2 till and a 2019: the max and date/time
// types survive SELECT INTO and INSERT ... SELECT through the linked server.
TEST(NewerTypes, LinkedCopiesFromA2008KeepEachType)
{
    linkedCopiesKeepEachType("TPV02", kVersion2008, "7.3", kNewerTypes);
}
