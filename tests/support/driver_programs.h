#pragma once

// Two more TDS clients, each a small program that runs a fixed list of steps
// against a sqlsim server and prints one line per step (see the top of
// tests/clients/JtdsSteps.java and tests/clients/gomssql_steps.go): jTDS, a
// JDBC driver, and the Go driver. When the Debian package a client needs is
// missing, missingPackage() names it and the tests skip.
//
//     if (auto missing = testsupport::missingPackage(testsupport::Driver::Jtds); !missing.empty())
//         GTEST_SKIP() << missing << " is not installed";
//     auto run = testsupport::runDriver(testsupport::Driver::Jtds, port, "Tienda");
//     run.line("query")  // "1,uno|2,dos", or "error query 207 Invalid column name ..."

#include <string>
#include <vector>

namespace testsupport {

enum class Driver { Jtds, GoMssql };

std::string missingPackage(Driver driver);

struct DriverRun {
    int exitCode = -1;
    std::vector<std::string> lines;
    std::string errors;
    // What the step printed after its name, or "error <step> ..." when it failed; empty when it printed nothing.
    std::string line(const std::string& step) const;
    std::string diagnostic() const;
};

// Runs the client as sa (the fixtures' password goes through the environment).
DriverRun runDriver(Driver driver, int port, const std::string& database);

}  // namespace testsupport
