// uniqueidentifier, image and the 2008 date/time types in the core:
// conversions, their errors, and comparisons as SQL Server makes them.

#include "core/value.h"

#include "value_test_util.h"

#include <gtest/gtest.h>

namespace sqlsim {
namespace {

using namespace test;

SqlType scaled(TypeKind k, int scale)
{
    SqlType t = SqlType::of(k);
    t.scale = uint8_t(scale);
    return t;
}

const SqlType kGuid = SqlType::of(TypeKind::UniqueIdentifier);
const SqlType kDate = SqlType::of(TypeKind::Date);
const SqlType kTime = SqlType::of(TypeKind::Time);
const SqlType kDateTime2 = SqlType::of(TypeKind::DateTime2);
const SqlType kOffset = SqlType::of(TypeKind::DateTimeOffset);

struct Case {
    Value from;
    SqlType to;
    std::string expected;  // toDisplayText of the result
    int style = 0;
};

TEST(NewerTypes, Conversions)
{
    const Case cases[] = {
        {vc("6f9619ff-8b86-d011-b42d-00c04fc964ff"), kGuid, "6F9619FF-8B86-D011-B42D-00C04FC964FF"},
        {vc("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"), kGuid, "6F9619FF-8B86-D011-B42D-00C04FC964FF"},
        {convertValue(vc("6F9619FF-8B86-D011-B42D-00C04FC964FF"), kGuid), SqlType::chars(TypeKind::Binary, 16, 0),
         "0xFF19966F868B11D0B42D00C04FC964FF"},
        {bin("\x01\x02"), SqlType::chars(TypeKind::Image, 2147483647, 0), "0x0102"},
        {vc("2026-03-04"), kDate, "2026-03-04"},
        {vc("20260304"), kDate, "2026-03-04"},
        {vc("03/04/2026"), kDate, "2026-03-04"},
        {vc("05:06:07.12345678"), kTime, "05:06:07.1234568"},
        {vc("05:06:07.5"), scaled(TypeKind::Time, 0), "05:06:08"},
        {vc("2026-03-04T05:06:07.1234567"), scaled(TypeKind::DateTime2, 3), "2026-03-04 05:06:07.123"},
        {vc("0001-01-01"), kDateTime2, "0001-01-01 00:00:00.0000000"},
        {dt("2026-03-04 05:06:07.123"), kDateTime2, "2026-03-04 05:06:07.1233333"},
        {convertValue(vc("2026-03-04 05:06:07.1234567"), kDateTime2), SqlType::of(TypeKind::DateTime),
         "2026-03-04 05:06:07.123"},
        {convertValue(vc("2026-03-04 23:59:59.9999999"), kDateTime2), kDate, "2026-03-04"},
        {vc("2026-03-04 05:06:07 -03:30"), scaled(TypeKind::DateTimeOffset, 0), "2026-03-04 05:06:07 -03:30"},
        {convertValue(vc("2026-03-04 05:06:07 +01:00"), kOffset), kDateTime2, "2026-03-04 05:06:07.0000000"},
        {convertValue(vc("2026-03-04 05:06:07.1234567"), kDateTime2), SqlType::varchar(40, 0),
         "2026-03-04T05:06:07.1234567", 126},
        {convertValue(vc("2026-03-04"), kDate), SqlType::varchar(10, 0), "04/03/2026", 103},
    };
    for (const Case& c : cases) {
        const std::string label = toDisplayText(c.from) + " -> " + c.to.declaration();
        try {
            EXPECT_EQ(toDisplayText(convertValue(c.from, c.to, c.style)), c.expected) << label;
        } catch (const SqlError& e) {
            ADD_FAILURE() << label << ": " << e.number() << " " << e.text();
        }
    }
}

TEST(NewerTypes, ConversionErrors)
{
    expectSqlError([] { convertValue(vc("nope"), kGuid); }, 8169,
                   "Conversion failed when converting from a character string to uniqueidentifier.");
    expectSqlError([] { convertValue(vc("2026-13-01"), kDate); }, 241,
                   "Conversion failed when converting date and/or time from character string.");
    expectSqlError([] { convertValue(convertValue(vc("2026-03-04"), kDate), kTime); }, 529,
                   "Explicit conversion from data type date to time is not allowed.");
    expectSqlError([] { convertValue(i32(1), kDate); }, 529,
                   "Explicit conversion from data type int to date is not allowed.");
    expectSqlError([] { convertValue(i32(1), kGuid); }, 529,
                   "Explicit conversion from data type int to uniqueidentifier is not allowed.");
    expectSqlError([] { convertValue(vc("x"), SqlType::chars(TypeKind::Image, 2147483647, 0)); }, 529,
                   "Explicit conversion from data type varchar to image is not allowed.");
    // no conversion at all: an operand type clash
    expectSqlError([] { convertImplicit(i32(1), kDate); }, 206, "Operand type clash: int is incompatible with date");
    expectSqlError([] { arithmetic('-', convertValue(vc("2026-03-04"), kDateTime2), i32(1)); }, 206,
                   "Operand type clash: datetime2 is incompatible with int");
    expectSqlError([] { compareValues(convertValue(vc("6F9619FF-8B86-D011-B42D-00C04FC964FF"), kGuid), i32(1)); },
                   206, "Operand type clash: uniqueidentifier is incompatible with int");
    expectSqlError([] { convertValue(convertValue(vc("1000-01-01"), kDateTime2), SqlType::of(TypeKind::DateTime)); },
                   242,
                   "The conversion of a datetime2 data type to a datetime data type resulted in an out-of-range value.");
}

TEST(NewerTypes, Comparisons)
{
    auto guid = [](const char* t) { return convertValue(vc(t), kGuid); };
    // the last six bytes weigh most
    EXPECT_LT(compareValues(guid("FFFFFFFF-FFFF-FFFF-FFFF-000000000000"), guid("00000000-0000-0000-0000-000000000001")), 0);
    EXPECT_LT(compareValues(guid("00000000-0000-0000-0001-000000000000"), guid("00000000-0000-0000-0100-000000000000")), 0);
    EXPECT_EQ(compareValues(guid("6F9619FF-8B86-D011-B42D-00C04FC964FF"), vc("6f9619ff-8b86-d011-b42d-00c04fc964ff")), 0);
    // a datetimeoffset compares its instant
    EXPECT_EQ(compareValues(convertValue(vc("2026-03-04 05:00 +01:00"), kOffset),
                            convertValue(vc("2026-03-04 04:00 +00:00"), kOffset)),
              0);
    // datetime converts to datetime2, date to datetime
    EXPECT_LT(compareValues(dt("2026-03-04 05:06:07.123"), convertValue(vc("2026-03-04 05:06:07.1234"), kDateTime2)), 0);
    EXPECT_EQ(compareValues(convertValue(vc("2026-03-04"), kDate), dt("2026-03-04")), 0);
    expectSqlError([] { compareValues(bin("a"), convertValue(bin("a"), SqlType::chars(TypeKind::Image, 2147483647, 0))); },
                   402, "The data types varbinary and image are incompatible in the equal to operator.");
}

} // namespace
} // namespace sqlsim
