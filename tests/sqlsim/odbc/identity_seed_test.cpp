// An identity's seed and increment are kept exactly across bigint's range.

#include "support/sim_fixture.h"

#include <gtest/gtest.h>

using namespace testsupport;

TEST(IdentitySeed, BigintSeedsAndIncrementsAreKeptExactly)
{
    SimFixture f;
    f.add(serverSetup("S", kVersion2019, {"CREATE DATABASE D\nGO\nUSE D\n"
                                          "CREATE TABLE Alta (Id bigint IDENTITY(9223372036854775800,1), x int)\n"
                                          "CREATE TABLE Baja (Id bigint IDENTITY(-9223372036854775808,-2), x int)"}));
    auto c = f.connect("S", "D");
    auto r = c.exec("SELECT IDENT_SEED('Alta'), IDENT_SEED('Baja'), IDENT_INCR('Baja')");
    ASSERT_TRUE(r.ok) << describe(r.diags);
    EXPECT_EQ(r.rows, (std::vector<Row>{{"9223372036854775800", "-9223372036854775808", "-2"}}));
    auto alta = c.exec("INSERT INTO Alta (x) VALUES (1) SELECT SCOPE_IDENTITY()");
    ASSERT_TRUE(alta.ok) << describe(alta.diags);
    EXPECT_EQ(alta.rows, (std::vector<Row>{{"9223372036854775800"}}));
}
