#pragma once

// A SQL Server 2019 and a SQL Server 2000 (TDS 7.1), each with the database
// Tienda, for tests that hold sqlsim against FreeTDS and against tedious.

#include "support/sim_fixture.h"
#include "support/independent_client.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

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

inline std::string releaseName(const testing::TestParamInfo<Release>& i)
{
    return std::string(i.param.server) == "TPV00" ? "sql2000" : "sql2019";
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

} // namespace clienttest
