// Data types as CREATE TABLE, DECLARE and CAST write them.

#include "ast_dump.h"

#include "core/error.h"

#include <gtest/gtest.h>

namespace sqlsim::ast {
namespace {

using testing::dumpType;
using testing::kBatchCollation;
using testing::parseAndDump;
using testing::parseSingle;

struct TypeCase {
    const char* written;
    const char* column;  // as a column definition
    const char* cast;    // in CAST(x AS ...); '?' when the length was left out
};

void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.written; }

class TypeNameTest : public ::testing::TestWithParam<TypeCase> {};

TEST_P(TypeNameTest, MapsToSqlType)
{
    const TypeCase& c = GetParam();
    auto table = parseSingle<CreateTableStatement>(std::string("CREATE TABLE t (c ") + c.written + ")");
    ASSERT_TRUE(table) << c.written;
    const ColumnDef& col = table->columns.at(0);
    ASSERT_TRUE(col.type);
    EXPECT_EQ(dumpType(*col.type), c.column) << c.written;
    EXPECT_EQ(col.type->collation, col.type->isCharacter() ? kBatchCollation : 0) << c.written;

    auto select = parseSingle<SelectStatement>(std::string("SELECT CAST(x AS ") + c.written + ")");
    ASSERT_TRUE(select) << c.written;
    const Expr& cast = *select->select->items.at(0).expr;
    EXPECT_EQ(dumpType(cast.castType) + (cast.castLengthGiven ? "" : "?"), c.cast) << c.written;
}

INSTANTIATE_TEST_SUITE_P(
    Types, TypeNameTest,
    ::testing::Values(TypeCase{"tinyint", "tinyint", "tinyint?"}, TypeCase{"SMALLINT", "smallint", "smallint?"},
                      TypeCase{"int", "int", "int?"}, TypeCase{"integer", "int", "int?"},
                      TypeCase{"bigint", "bigint", "bigint?"}, TypeCase{"bit", "bit", "bit?"},
                      TypeCase{"decimal", "decimal(18,0)", "decimal(18,0)?"},
                      TypeCase{"numeric(10)", "numeric(10,0)", "numeric(10,0)"},
                      TypeCase{"decimal(12,4)", "decimal(12,4)", "decimal(12,4)"},
                      TypeCase{"image", "image(2147483647)", "image(2147483647)?"},
                      TypeCase{"uniqueidentifier", "uniqueidentifier", "uniqueidentifier?"},
                      TypeCase{"date", "date", "date?"}, TypeCase{"time(3)", "time(3)", "time(3)"},
                      TypeCase{"datetime2", "datetime2(7)", "datetime2(7)?"},
                      TypeCase{"DATETIMEOFFSET(0)", "datetimeoffset(0)", "datetimeoffset(0)"},
                      TypeCase{"dec(38,38)", "decimal(38,38)", "decimal(38,38)"},
                      TypeCase{"money", "money", "money?"}, TypeCase{"smallmoney", "smallmoney", "smallmoney?"},
                      TypeCase{"float", "float", "float?"}, TypeCase{"float(24)", "real", "real"},
                      TypeCase{"float(25)", "float", "float"}, TypeCase{"real", "real", "real?"},
                      TypeCase{"double precision", "float", "float?"},
                      TypeCase{"datetime", "datetime", "datetime?"},
                      TypeCase{"smalldatetime", "smalldatetime", "smalldatetime?"},
                      TypeCase{"char", "char(1)", "char(30)?"}, TypeCase{"char(10)", "char(10)", "char(10)"},
                      TypeCase{"varchar", "varchar(1)", "varchar(30)?"},
                      TypeCase{"varchar(8000)", "varchar(8000)", "varchar(8000)"},
                      TypeCase{"varchar(max)", "varchar(max)", "varchar(max)"},
                      TypeCase{"text", "text(2147483647)", "text(2147483647)?"},
                      TypeCase{"nchar(4000)", "nchar(4000)", "nchar(4000)"},
                      TypeCase{"nvarchar", "nvarchar(1)", "nvarchar(30)?"},
                      TypeCase{"nvarchar(MAX)", "nvarchar(max)", "nvarchar(max)"},
                      TypeCase{"ntext", "ntext(1073741823)", "ntext(1073741823)?"},
                      TypeCase{"binary", "binary(1)", "binary(30)?"},
                      TypeCase{"varbinary(16)", "varbinary(16)", "varbinary(16)"},
                      TypeCase{"varbinary(max)", "varbinary(max)", "varbinary(max)"},
                      TypeCase{"[varchar](50)", "varchar(50)", "varchar(50)"},
                      TypeCase{"timestamp", "timestamp(8)", "timestamp(8)?"},
                      TypeCase{"rowversion", "timestamp(8)", "timestamp(8)?"}));

TEST(TypeDetails, RowversionAndTimestampColumnsAreMarked)
{
    auto t = parseSingle<CreateTableStatement>("CREATE TABLE t (a rowversion, b timestamp, timestamp, c binary(8))");
    ASSERT_TRUE(t);
    ASSERT_EQ(t->columns.size(), 4u);
    EXPECT_TRUE(t->columns[0].typeIsRowversion);
    EXPECT_TRUE(t->columns[1].typeIsRowversion);
    EXPECT_EQ(t->columns[2].name.text, "timestamp");
    EXPECT_TRUE(t->columns[2].typeIsRowversion);
    EXPECT_FALSE(t->columns[3].typeIsRowversion);
}

TEST(TypeDetails, DeclareDefaultsLengthToOne)
{
    EXPECT_EQ(parseAndDump("DECLARE @a varchar, @b nchar, @c decimal, @d AS varchar(max)"),
              "DECLARE @a varchar(1), @b nchar(1), @c decimal(18,0), @d varchar(max)");
}

struct TypeError {
    const char* sql;
    const char* message;
};

void PrintTo(const TypeError& c, std::ostream* os) { *os << c.sql; }

class TypeErrorTest : public ::testing::TestWithParam<TypeError> {};

TEST_P(TypeErrorTest, Refused)
{
    EXPECT_EQ(parseAndDump(GetParam().sql), GetParam().message) << GetParam().sql;
}

INSTANTIATE_TEST_SUITE_P(
    Errors, TypeErrorTest,
    ::testing::Values(
        TypeError{"CREATE TABLE t (a int,\n b xyz)",
                  "error 2715: Column, parameter, or variable #2: Cannot find data type xyz. @2"},
        TypeError{"CREATE TABLE t (a int, CONSTRAINT pk PRIMARY KEY (a), b varchar2(10))",
                  "error 2715: Column, parameter, or variable #2: Cannot find data type varchar2. @1"},
        TypeError{"DECLARE @a int, @b Fecha",
                  "error 2715: Column, parameter, or variable #2: Cannot find data type Fecha. @1"},
        TypeError{"SELECT CAST(1 AS xyz)", "error 243: Type xyz is not a defined system type. @1"},
        TypeError{"SELECT CONVERT(varchar2, 1)", "error 243: Type varchar2 is not a defined system type. @1"},
        TypeError{"CREATE TABLE t (Descripcion varchar(8001))",
                  "error 131: The size (8001) given to the column 'Descripcion' exceeds the maximum allowed for any "
                  "data type (8000). @1"},
        TypeError{"DECLARE @n nvarchar(4001)",
                  "error 131: The size (4001) given to the type 'nvarchar' exceeds the maximum allowed for any data "
                  "type (4000). @1"},
        TypeError{"CREATE TABLE t (a char(0))",
                  "error 1001: Line 1: Length or precision specification 0 is invalid. @1"},
        TypeError{"CREATE TABLE t (a decimal(39,2))",
                  "error 2750: Column or parameter #1: Specified column precision 39 is greater than the maximum "
                  "precision of 38. @1"},
        TypeError{"CREATE TABLE t (a decimal(5,6))",
                  "error 2751: Column or parameter #1: Specified column scale 6 is greater than the specified "
                  "precision of 5. @1"},
        TypeError{"CREATE TABLE t (a int,\n b datetime2(8))", "error 1002: Line 2: Specified scale 8 is invalid. @2"},
        TypeError{"CREATE TABLE t (a char(max))", "error 102: Incorrect syntax near 'max'. @1"},
        TypeError{"CREATE TABLE t (a varchar(10, 2))", "error 102: Incorrect syntax near ','. @1"}));

// A type a release lacks is unknown there, in the words of that release.
TEST(TypeOfAnotherRelease, IsUnknownInTheWordsOfTheRelease)
{
    struct Case {
        const char* sql;
        int majorVersion;
        int number;
        const char* message;
        int state;
    };
    const Case cases[] = {
        {"DECLARE @a int, @b date", 8, 2715, "Column or parameter #2: Cannot find data type date.", 3},
        {"DECLARE @a int, @b date", 9, 2715, "Column, parameter, or variable #2: Cannot find data type date.", 3},
        {"CREATE TABLE t (a datetime2)", 8, 2715, "Column or parameter #1: Cannot find data type datetime2.", 6},
        {"CREATE TABLE t (a datetimeoffset)", 9, 2715,
         "Column, parameter, or variable #1: Cannot find data type datetimeoffset.", 6},
        {"SELECT CAST('10:00' AS time)", 8, 243, "Type time is not a defined system type.", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sql) + " on " + std::to_string(c.majorVersion));
        try {
            parseBatch(c.sql, 1, Dialect{c.majorVersion});
            ADD_FAILURE() << "accepted";
        } catch (const SqlError& e) {
            EXPECT_EQ(e.number(), c.number);
            EXPECT_EQ(e.text(), c.message);
            EXPECT_EQ(e.msg.state, c.state);
        }
    }
    // The max types are 2005's.
    EXPECT_NO_THROW(parseBatch("DECLARE @a varchar(max), @b varbinary(max)", 1, Dialect{9}));
}

} // namespace
} // namespace sqlsim::ast
