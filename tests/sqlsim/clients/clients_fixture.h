#pragma once

// A SQL Server 2019 and a SQL Server 2000 (TDS 7.1), each with the database
// Tienda, for tests that hold sqlsim against FreeTDS and against tedious.

#include "support/sim_fixture.h"
#include "support/independent_client.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace clienttest {

struct Release {
    const char* server;
    const char* version;     // @@VERSION
    const char* freetds;     // FreeTDS's TDS version
    const char* tedious;     // tedious's tdsVersion
};

inline void PrintTo(const Release& r, std::ostream* os) { *os << r.server; }

inline const Release kReleases[] = {
    {"CENTRAL", testsupport::kVersion2019, "7.4", "7_4"},
    {"TPV00", testsupport::kVersion2000, "7.1", "7_1"},
};

// The four releases the chain runs, for behaviour whose wording differs between them.
inline const Release kAllReleases[] = {
    {"TPV00", testsupport::kVersion2000, "7.1", "7_1"},
    {"TPV05", testsupport::kVersion2005, "7.2", "7_2"},
    {"TPV08", testsupport::kVersion2008, "7.3", "7_3_B"},
    {"CENTRAL", testsupport::kVersion2019, "7.4", "7_4"},
};

inline std::string releaseName(const testing::TestParamInfo<Release>& i)
{
    const std::string s = i.param.server;
    return s == "TPV00" ? "sql2000" : s == "TPV05" ? "sql2005" : s == "TPV08" ? "sql2008r2" : "sql2019";
}

class BothReleases : public testing::TestWithParam<Release> {
protected:
    void SetUp() override
    {
        for (const Release& r : kReleases) f.add(testsupport::serverSetup(r.server, r.version, {"CREATE DATABASE Tienda"}));
    }

    const Release& release() const { return GetParam(); }
    int port() { return f.sim->port(release().server); }

    // A script that starts with a connection as sa to Tienda at the release's TDS version.
    testsupport::ClientScript tedious()
    {
        testsupport::ClientScript s(port());
        s.connect("sa", testsupport::kSaPassword, "Tienda", release().tedious);
        return s;
    }

    testsupport::OdbcConnection odbc() { return f.connect(release().server, "Tienda", "sa", release().freetds); }

    testsupport::SimFixture f;
};

// The names of a result set's columns.
inline std::vector<std::string> columnNames(const nlohmann::json& result)
{
    std::vector<std::string> out;
    for (const auto& c : result["columns"]) out.push_back(c["name"]);
    return out;
}

// The rows of a step's result set.
inline nlohmann::json rowsOf(const nlohmann::json& step, size_t result = 0) { return step["results"][result]["rows"]; }

// One of the four releases, started alone, with the database Tienda.
class EachRelease : public BothReleases {
protected:
    void SetUp() override { f.add(testsupport::serverSetup(release().server, release().version, {"CREATE DATABASE Tienda"})); }
    bool on2000() const { return std::string(release().server) == "TPV00"; }
};

} // namespace clienttest
