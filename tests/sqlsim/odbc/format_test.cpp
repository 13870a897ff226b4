// FORMAT on SQL Server 2019 (earlier releases refuse it with 195, in the
// dialect table): the number and date formats sqlsim formats as .NET does,
// and the ones it refuses as not supported rather than answer differently.

#include "support/sim_fixture.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

struct FormatCase {
    const char* name;
    const char* expression;
    std::optional<std::string> expected;  // nullopt: NULL
};

const FormatCase kFormats[] = {
    {"NumberWithGroups", "FORMAT(1234567.891, 'N')", "1,234,567.89"},
    {"NumberRoundsHalfAwayFromZero", "FORMAT(CAST(-2.345 AS decimal(9,3)), 'N2')", "-2.35"},
    {"NumberInSpanish", "FORMAT(1234.5, 'N2', 'es-ES')", "1.234,50"},
    {"FixedWithoutGroups", "FORMAT(1234.5, 'F3')", "1234.500"},
    {"IntegerPadded", "FORMAT(42, 'D5')", "00042"},
    {"DecimalRefusesD", "FORMAT(4.2, 'D5')", std::nullopt},
    {"MoneyCustomPattern", "FORMAT(CAST(1234.5 AS money), '#,##0.00')", "1,234.50"},
    {"OptionalDigits", "FORMAT(3.1, '0.##')", "3.1"},
    {"ZeroPadded", "FORMAT(7, '0000')", "0007"},
    {"RoundingCarries", "FORMAT(9.996, '0.00')", "10.00"},
    {"NullValue", "FORMAT(CAST(NULL AS int), 'N')", std::nullopt},
    {"DateTimePattern", "FORMAT(CAST('2026-03-07T09:05:02.123' AS datetime), 'yyyy-MM-dd HH:mm:ss.fff')", "2026-03-07 09:05:02.123"},
    {"ShortDatePattern", "FORMAT(CAST('2026-03-07' AS date), 'd/M/yy')", "7/3/26"},
    {"TwelveHourClock", "FORMAT(CAST('2026-03-07T00:30:00' AS smalldatetime), 'hh:mm')", "12:30"},
};

class Format : public testing::TestWithParam<FormatCase> {
protected:
    void SetUp() override { f.add(serverSetup("CENTRAL", kVersion2019, {"CREATE DATABASE Tienda"})); }
    SimFixture f;
};

TEST_P(Format, FormatsAsDotNetDoes)
{
    auto c = f.connect("CENTRAL", "Tienda");
    Result r = c.exec(std::string("SELECT ") + GetParam().expression);
    ASSERT_TRUE(r.ok) << describe(r.diags);
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0][0], GetParam().expected);
    ASSERT_EQ(r.columns.size(), 1u);
    EXPECT_EQ(r.columns[0].sqlType, SQL_WVARCHAR);
}

INSTANTIATE_TEST_SUITE_P(Formats, Format, testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

class FormatRefusal : public Format {};

// What sqlsim does not format is refused by name, never answered in another form.
TEST_F(FormatRefusal, FormatsNotSimulatedAreRefusedAsNotSupported)
{
    auto c = f.connect("CENTRAL", "Tienda");
    for (const char* sql : {"SELECT FORMAT(GETDATE(), 'dddd')", "SELECT FORMAT(1.5, 'C')", "SELECT FORMAT(1.5E0, 'N')",
                            "SELECT FORMAT(1, 'N', 'fr-FR')", "SELECT FORMAT(GETDATE(), 'D')"}) {
        Result r = c.exec(sql);
        EXPECT_FALSE(r.ok) << sql;
        ASSERT_FALSE(r.diags.empty()) << sql;
        EXPECT_EQ(r.diags[0].nativeError, 50000) << sql;
        EXPECT_EQ(serverMessage(r.diags[0]).rfind("sqlsim does not support FORMAT", 0), 0u) << sql << ": " << r.diags[0].message;
    }
}

} // namespace
