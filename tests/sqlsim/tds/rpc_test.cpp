// RPC requests as the FreeTDS ODBC driver sends them: procedure calls with
// named parameters, and parameterized statements (sp_executesql). What
// matters is what reaches the endpoint.

#include "raw_client.h"
#include "server_fixture.h"

#include <cstring>
#include <deque>

using namespace tdstest;
using sqlsim::TypeKind;
using sqlsim::Value;

namespace {

struct SessionCase {
    const char* client;
    uint32_t serverMax;
};

std::string caseName(const testing::TestParamInfo<SessionCase>& info)
{
    std::string n = std::string("client") + info.param.client + (info.param.serverMax == sqlsim::kTds71 ? "_sql2000" : "");
    for (char& c : n)
        if (c == '.')
            c = '_';
    return n;
}

std::string describe(const Value& v)
{
    std::string kind = std::to_string(int(v.type.kind));
    if (v.isNull())
        return "NULL of kind " + kind;
    if (auto p = std::get_if<int64_t>(&v.payload))
        return std::to_string(*p) + " of kind " + kind;
    if (auto p = std::get_if<double>(&v.payload))
        return std::to_string(*p) + " of kind " + kind;
    if (auto p = std::get_if<sqlsim::Int128>(&v.payload))
        return std::to_string(int64_t(*p)) + " (int128) of kind " + kind;
    const std::string& text = std::get<std::string>(v.payload);
    return std::to_string(text.size()) + " bytes '" + text.substr(0, 40) + "' of kind " + kind;
}

// Everything bound stays alive until the statement ran.
struct Binder {
    std::deque<std::string> buffers;
    std::vector<SQLLEN> lengths = std::vector<SQLLEN>(16);

    void bind(SQLHSTMT stmt, SQLUSMALLINT n, SQLSMALLINT cType, SQLSMALLINT sqlType, SQLULEN size,
              SQLSMALLINT digits, const void* data, SQLLEN length, const char* name = nullptr)
    {
        buffers.emplace_back(static_cast<const char*>(data), length < 0 ? 0 : size_t(length));
        lengths[n] = length;
        SQLBindParameter(stmt, n, SQL_PARAM_INPUT, cType, sqlType, size, digits, buffers.back().data(),
                         SQLLEN(buffers.back().size()), &lengths[n]);
        if (name) {
            SQLHDESC ipd = nullptr;
            SQLGetStmtAttr(stmt, SQL_ATTR_IMP_PARAM_DESC, &ipd, 0, nullptr);
            SQLSetDescField(ipd, SQLSMALLINT(n), SQL_DESC_NAME, (SQLPOINTER)name, SQL_NTS);
            SQLSetDescField(ipd, SQLSMALLINT(n), SQL_DESC_UNNAMED, (SQLPOINTER)SQL_NAMED, 0);
        }
    }
};

class Rpc : public testing::TestWithParam<SessionCase> {
protected:
    Server server{GetParam().serverMax};
    std::unique_ptr<OdbcSession> session = server.connect(GetParam().client);
};

// FreeTDS sends {call} parameters by position even when SQL_DESC_NAME is set.
TEST_P(Rpc, ProcedureCallArrivesWithItsParametersAndANull)
{
    std::u16string store = u"Año Ω";
    int32_t quantity = 42;
    Binder b;
    Result r = session->execute("{call dbo.AltaTicket(?, ?, ?)}", 0, [&](SQLHSTMT stmt) {
        b.bind(stmt, 1, SQL_C_WCHAR, SQL_WVARCHAR, 30, 0, store.data(), SQLLEN(store.size() * 2), "@Tienda");
        b.bind(stmt, 2, SQL_C_SLONG, SQL_INTEGER, 0, 0, &quantity, sizeof quantity, "@Cantidad");
        b.bind(stmt, 3, SQL_C_SLONG, SQL_INTEGER, 0, 0, &quantity, SQL_NULL_DATA, "@Nota");
    });
    ASSERT_TRUE(r.ok) << (r.diags.empty() ? "" : r.diags[0].message);
    EXPECT_EQ(r.first().rows.at(0).at(0), "3");

    auto rpcs = server.endpoint.rpcs();
    ASSERT_EQ(rpcs.size(), 1u);
    const sqlsim::RpcRequest& call = rpcs[0];
    EXPECT_EQ(call.procName, "dbo.AltaTicket");
    ASSERT_EQ(call.params.size(), 3u);
    EXPECT_EQ(call.params[0].value.type.kind, TypeKind::NVarChar);
    EXPECT_EQ(call.params[0].value.type.length, 30);
    EXPECT_EQ(call.params[0].value.payload, Value::Payload(std::string("Año Ω")));
    EXPECT_EQ(call.params[1].value.type.kind, TypeKind::Int);
    EXPECT_EQ(call.params[1].value.payload, Value::Payload(int64_t(42)));
    EXPECT_EQ(call.params[2].value.type.kind, TypeKind::Int);
    EXPECT_TRUE(call.params[2].value.isNull());
    for (const sqlsim::RpcParam& p : call.params)
        EXPECT_FALSE(p.output);
}

TEST_P(Rpc, ParameterizedStatementGoesAsSpExecuteSql)
{
    int32_t id = 7;
    Binder b;
    Result r = session->execute("SELECT nombre FROM tiendas WHERE id = ?", 0, [&](SQLHSTMT stmt) {
        b.bind(stmt, 1, SQL_C_SLONG, SQL_INTEGER, 0, 0, &id, sizeof id);
    });
    ASSERT_TRUE(r.ok) << (r.diags.empty() ? "" : r.diags[0].message);
    auto rpcs = server.endpoint.rpcs();
    ASSERT_EQ(rpcs.size(), 1u);
    EXPECT_EQ(rpcs[0].procName, "sp_executesql");
    ASSERT_EQ(rpcs[0].params.size(), 3u);
    EXPECT_EQ(rpcs[0].params[0].value.payload,
              Value::Payload(std::string("SELECT nombre FROM tiendas WHERE id = @P1")));
    // statement and declarations come as ntext (nvarchar on some versions), values by position
    for (int i = 0; i < 2; ++i) {
        TypeKind k = rpcs[0].params[i].value.type.kind;
        EXPECT_TRUE(k == TypeKind::NVarChar || k == TypeKind::NText) << int(k);
    }
    EXPECT_EQ(rpcs[0].params[1].value.payload, Value::Payload(std::string("@P1 INT")));
    EXPECT_EQ(rpcs[0].params[2].value.payload, Value::Payload(int64_t(7)));
}

struct TypeCase {
    const char* name;
    SQLSMALLINT cType, sqlType;
    SQLULEN size;
    SQLSMALLINT digits;
    std::string data;
    std::vector<TypeKind> kinds;  // what FreeTDS may choose to send it as
    Value::Payload payload;
    Value::Payload asDateTime2 = {};  // the payload when it came as datetime2 (TDS 7.3 on)
};

int64_t datetimeTicks()
{
    // 2024-02-29 13:45:30.123; 45349 days after 1900-01-01
    return 45349LL * sqlsim::kTicksPerDay + (13 * 3600 + 45 * 60 + 30) * sqlsim::kTicksPerSecond + 37;
}

int64_t datetime2Units()
{
    // the same in 100 ns units since 0001-01-01, 693595 days before 1900-01-01
    return (45349LL + 693595) * 864'000'000'000 + (13 * 3600 + 45 * 60 + 30) * 10'000'000LL + 1'230'000;
}

template <class T>
std::string bytesOf(T v)
{
    return std::string(reinterpret_cast<const char*>(&v), sizeof v);
}

std::vector<TypeCase> typeCases()
{
    SQL_TIMESTAMP_STRUCT ts{2024, 2, 29, 13, 45, 30, 123000000};
    std::string cp1252Text = "Año €";
    std::u16string wide(5000, u'Ж');
    std::string wideUtf8;
    for (int i = 0; i < 5000; ++i)
        wideUtf8 += "Ж";
    return {
        {"bigint", SQL_C_SBIGINT, SQL_BIGINT, 0, 0, bytesOf(int64_t(9000000000LL)), {TypeKind::BigInt},
         int64_t(9000000000LL)},
        {"smallint", SQL_C_SSHORT, SQL_SMALLINT, 0, 0, bytesOf(int16_t(-5)), {TypeKind::SmallInt}, int64_t(-5)},
        {"tinyint", SQL_C_UTINYINT, SQL_TINYINT, 0, 0, bytesOf(uint8_t(250)), {TypeKind::TinyInt}, int64_t(250)},
        {"bit", SQL_C_BIT, SQL_BIT, 0, 0, bytesOf(uint8_t(1)), {TypeKind::Bit}, int64_t(1)},
        {"float", SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, bytesOf(2.5), {TypeKind::Float}, 2.5},
        {"real", SQL_C_FLOAT, SQL_REAL, 0, 0, bytesOf(0.5f), {TypeKind::Real}, 0.5},
        {"decimal", SQL_C_CHAR, SQL_DECIMAL, 10, 2, "-123.45", {TypeKind::Decimal}, sqlsim::Int128(-12345)},
        {"varchar", SQL_C_CHAR, SQL_VARCHAR, 20, 0, cp1252Text, {TypeKind::VarChar}, cp1252Text},
        // FreeTDS sends a timestamp as datetime, and from TDS 7.3 on as datetime2
        {"datetime", SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 23, 3, bytesOf(ts),
         {TypeKind::DateTime, TypeKind::DateTime2}, datetimeTicks(), datetime2Units()},
        {"varbinary", SQL_C_BINARY, SQL_VARBINARY, 10, 0, std::string("\x01\x00\xFF", 3), {TypeKind::VarBinary},
         std::string("\x01\x00\xFF", 3)},
        {"text", SQL_C_CHAR, SQL_LONGVARCHAR, 100, 0, "texto largo", {TypeKind::Text, TypeKind::VarChar}, std::string("texto largo")},
        {"ntext", SQL_C_WCHAR, SQL_WLONGVARCHAR, 100, 0, std::string(reinterpret_cast<const char*>(u"ñu"), 4),
         {TypeKind::NText, TypeKind::NVarChar}, std::string("ñu")},
        // nvarchar(max) from 7.2 on (PLP), ntext on 7.1
        {"longNvarchar", SQL_C_WCHAR, SQL_WLONGVARCHAR, 5000, 0,
         std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * 2),
         {TypeKind::NVarChar, TypeKind::NText}, wideUtf8},
    };
}

TEST_P(Rpc, EveryParameterTypeArrivesAsTheMatchingValue)
{
    for (const TypeCase& c : typeCases()) {
        SCOPED_TRACE(c.name);
        Binder b;
        Result r = session->execute("SELECT ?", 0, [&](SQLHSTMT stmt) {
            b.bind(stmt, 1, c.cType, c.sqlType, c.size, c.digits, c.data.data(), SQLLEN(c.data.size()));
        });
        ASSERT_TRUE(r.ok) << (r.diags.empty() ? "" : r.diags[0].message);
        auto rpcs = server.endpoint.rpcs();
        ASSERT_FALSE(rpcs.empty());
        ASSERT_EQ(rpcs.back().params.size(), 3u);
        const Value& v = rpcs.back().params[2].value;
        EXPECT_NE(std::find(c.kinds.begin(), c.kinds.end(), v.type.kind), c.kinds.end()) << describe(v);
        EXPECT_TRUE(v.payload == (v.type.kind == TypeKind::DateTime2 ? c.asDateTime2 : c.payload)) << describe(v);
    }
}

INSTANTIATE_TEST_SUITE_P(Tds, Rpc,
                         testing::Values(SessionCase{"7.1", sqlsim::kTds74}, SessionCase{"7.2", sqlsim::kTds74},
                                         SessionCase{"7.3", sqlsim::kTds74}, SessionCase{"7.4", sqlsim::kTds74},
                                         SessionCase{"7.4", sqlsim::kTds71}),
                         caseName);

} // namespace

namespace {

void put16(std::string& s, uint16_t v)
{
    s.push_back(char(v));
    s.push_back(char(v >> 8));
}

void put32(std::string& s, uint32_t v)
{
    put16(s, uint16_t(v));
    put16(s, uint16_t(v >> 16));
}

std::string paramName(const std::string& name, uint8_t status)
{
    return std::string(1, char(name.size())) + utf16(name) + std::string(1, char(status));
}

const std::string kCollation("\x0A\x0C\xD0\x00\x00", 5);

// Named parameters are what other clients (and FreeTDS's own RPC API) send.
TEST(RpcRequest, NamedParametersAndSeveralCallsInOneRequest)
{
    Server server;
    RawClient client(server.port);
    RawLogin login;
    login.user = kUser;
    login.password = kPassword;
    ASSERT_TRUE(client.login(login));

    std::string rpc = sqlBatchPayload("", true);  // just the ALL_HEADERS
    put16(rpc, 14);
    rpc += utf16("dbo.AltaTicket");
    put16(rpc, 0);
    rpc += paramName("@Tienda", 0) + "\xE7" + std::string("\x3C\x00", 2) + kCollation;
    put16(rpc, 6);
    rpc += std::string("A\0\xF1\0o\0", 6);
    rpc += paramName("@Cantidad", 0) + std::string("\x26\x04\x04", 3);
    put32(rpc, 42);
    rpc += paramName("@Nota", 1) + "\xE7" + std::string("\xC8\x00", 2) + kCollation + "\xFF\xFF";
    rpc += paramName("@Memo", 0) + "\xE7\xFF\xFF" + kCollation + std::string(8, '\xFE');  // length unknown
    rpc.back() = '\xFF';
    put32(rpc, 2);
    rpc += utf16("x");
    put32(rpc, 4);
    rpc += utf16("yz");
    put32(rpc, 0);
    rpc += paramName("@Cod", 0) + "\xA7" + std::string("\x0A\x00", 2) + kCollation;
    put16(rpc, 3);
    rpc += "a\xF1\x80";
    rpc += "\x80";
    put16(rpc, 0xFFFF);
    put16(rpc, 15);
    put16(rpc, 0);
    rpc += paramName("", 0) + "\x38";
    put32(rpc, 5);
    client.sendMessage(3, rpc, 512);

    auto response = client.readMessage();
    ASSERT_TRUE(response);
    EXPECT_NE(response->find(doneToken(0x0001, 0xE0).replace(0, 1, "\xFE")), std::string::npos);
    EXPECT_EQ(response->substr(response->size() - 13), doneToken(0x0000, 0xE0).replace(0, 1, "\xFE"));

    auto rpcs = server.endpoint.rpcs();
    ASSERT_EQ(rpcs.size(), 2u);
    const auto& p = rpcs[0].params;
    EXPECT_EQ(rpcs[0].procName, "dbo.AltaTicket");
    ASSERT_EQ(p.size(), 5u);
    EXPECT_EQ(p[0].name, "@Tienda");
    EXPECT_EQ(p[0].value.type.kind, TypeKind::NVarChar);
    EXPECT_EQ(p[0].value.type.length, 30);
    EXPECT_EQ(p[0].value.payload, Value::Payload(std::string("Año")));
    EXPECT_EQ(p[1].name, "@Cantidad");
    EXPECT_EQ(p[1].value.payload, Value::Payload(int64_t(42)));
    EXPECT_EQ(p[2].name, "@Nota");
    EXPECT_TRUE(p[2].output);
    EXPECT_TRUE(p[2].value.isNull());
    EXPECT_EQ(p[2].value.type.kind, TypeKind::NVarChar);
    EXPECT_EQ(p[3].name, "@Memo");
    EXPECT_EQ(p[3].value.type.length, -1);
    EXPECT_EQ(p[3].value.payload, Value::Payload(std::string("xyz")));
    EXPECT_EQ(p[4].name, "@Cod");
    EXPECT_EQ(p[4].value.type.kind, TypeKind::VarChar);
    EXPECT_EQ(p[4].value.payload, Value::Payload(std::string("añ€")));

    EXPECT_EQ(rpcs[1].procName, "sp_unprepare");
    ASSERT_EQ(rpcs[1].params.size(), 1u);
    EXPECT_EQ(rpcs[1].params[0].name, "");
    EXPECT_EQ(rpcs[1].params[0].value.type.kind, TypeKind::Int);
    EXPECT_EQ(rpcs[1].params[0].value.payload, Value::Payload(int64_t(5)));
}

} // namespace

namespace {

// sp_prepexec hands the statement handle back as an output parameter
// (RETURNVALUE); FreeTDS then runs the statement again with sp_execute.
class PreparedStatement : public testing::TestWithParam<uint32_t> {};

TEST_P(PreparedStatement, HandleReturnedBySpPrepexecIsUsedBySpExecute)
{
    Server server(GetParam());
    auto session = server.connect("7.4");
    int32_t value = 0;
    SQLLEN length = sizeof value;
    auto results = session->prepareAndExecute("SELECT ?", [&](SQLHSTMT stmt, int i) {
        if (i == 2)
            return false;
        value = 100 + i;
        if (i == 0)  // binding again would make FreeTDS prepare again
            SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &value, 0, &length);
        return true;
    });
    ASSERT_EQ(results.size(), 2u);
    for (const Result& r : results)
        EXPECT_TRUE(r.ok) << (r.diags.empty() ? "" : r.diags[0].message);
    // freeing the statement unprepares it
    auto rpcs = server.endpoint.rpcs();
    ASSERT_EQ(rpcs.size(), 3u);
    EXPECT_EQ(rpcs[0].procName, "sp_prepexec");
    ASSERT_FALSE(rpcs[0].params.empty());
    EXPECT_TRUE(rpcs[0].params[0].output);
    EXPECT_EQ(rpcs[1].procName, "sp_execute");
    ASSERT_EQ(rpcs[1].params.size(), 2u);
    EXPECT_EQ(rpcs[1].params[0].value.payload, Value::Payload(int64_t(kPreparedHandle)));
    EXPECT_EQ(rpcs[1].params[1].value.payload, Value::Payload(int64_t(101)));
    EXPECT_EQ(rpcs[2].procName, "sp_unprepare");
    ASSERT_EQ(rpcs[2].params.size(), 1u);
    EXPECT_EQ(rpcs[2].params[0].value.payload, Value::Payload(int64_t(kPreparedHandle)));
}

INSTANTIATE_TEST_SUITE_P(Tds, PreparedStatement, testing::Values(sqlsim::kTds74, sqlsim::kTds71),
                         [](const testing::TestParamInfo<uint32_t>& i) {
                             return std::string(i.param == sqlsim::kTds71 ? "sql2000" : "tds74");
                         });

} // namespace
