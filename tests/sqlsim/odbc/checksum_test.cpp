// BINARY_CHECKSUM(*) sums every column of each row, as the named columns do,
// so that CHECKSUM_AGG over it tells tables with other rows apart.

#include "support/sim_fixture.h"

#include <gtest/gtest.h>

using namespace testsupport;

TEST(Checksum, BinaryChecksumOfStarIsTheChecksumOfEveryColumn)
{
    SimFixture f;
    f.add(serverSetup("S", kVersion2008, {"CREATE DATABASE D\nGO\nUSE D\n"
                                            "CREATE TABLE A (Id int, Nombre varchar(20))\n"
                                            "INSERT INTO A VALUES (1, 'uno')\nINSERT INTO A VALUES (2, 'dos')\n"
                                            "CREATE TABLE B (Id int, Nombre varchar(20))\n"
                                            "INSERT INTO B VALUES (1, 'uno')\nINSERT INTO B VALUES (2, 'DOS')"}));
    auto c = f.connect("S", "D");
    auto filas = c.exec("SELECT COUNT(*) FROM A WHERE BINARY_CHECKSUM(*) <> BINARY_CHECKSUM(Id, Nombre)");
    ASSERT_TRUE(filas.ok) << describe(filas.diags);
    EXPECT_EQ(filas.rows, (std::vector<Row>{{"0"}}));
    auto sumas = c.exec("SELECT (SELECT CHECKSUM_AGG(BINARY_CHECKSUM(*)) FROM A), (SELECT CHECKSUM_AGG(BINARY_CHECKSUM(*)) FROM B)");
    ASSERT_TRUE(sumas.ok) << describe(sumas.diags);
    ASSERT_EQ(sumas.rows.size(), 1u);
    EXPECT_NE(sumas.rows[0][0], sumas.rows[0][1]);
}
