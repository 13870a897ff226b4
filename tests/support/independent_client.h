#pragma once

// TDS clients independent of FreeTDS, run step by step against a sqlsim
// server: tedious (pure JavaScript, from npm) and python-tds (Debian's
// python3-tds). A test lists the steps, runs them in one client process and
// reads back, per step, what the client saw: rows, errors (number, state,
// class, message, line), infos, ENVCHANGEs, row counts, OUTPUT parameters. The
// JSON of each step is described at the top of tests/clients/tedious_steps.js;
// python-tds runs connect (with "timeout", after which it cancels the request),
// batch and close only (tests/clients/pytds_steps.py).
//
//     testsupport::SimFixture f;
//     f.add(testsupport::serverSetup("CENTRAL", testsupport::kVersion2019));
//     testsupport::ClientScript script(f.sim->port("CENTRAL"));   // tedious
//     script.connect("sa", testsupport::kSaPassword, "master", "7_4")
//         .batch("CREATE TABLE t (a int)")
//         .begin()                                             // connection.beginTransaction
//         .exec("INSERT t VALUES (@a)", {{"a", "Int", 1}})     // sp_executesql with typed params
//         .commit()                                            // connection.commitTransaction
//         .cancel("WAITFOR DELAY '00:00:05'", 200);            // request.cancel() 200 ms after sending
//     testsupport::ClientRun run = script.run();
//     ASSERT_EQ(run.steps().size(), 6u) << run.diagnostic();
//     EXPECT_TRUE(run.step(3)["ok"]);
//     run.step(2)["envchanges"]  // [{"type": "BEGIN_TXN", "newValue": "0x...", ...}]
//     run.step(5)["code"]        // "ECANCEL"
//
//     testsupport::ClientScript py(port, testsupport::Client::Pytds);
//
// A step that fails does not stop the run; a step with no open connection
// (after a failed connect) ends it.

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace testsupport {

struct ClientParam {
    std::string name;           // without '@'
    std::string type;           // a name of tedious's TYPES: "Int", "NVarChar", "Decimal", "VarBinary", ...
    nlohmann::json value;       // null for NULL; binary as "0x..." hex, dates as ISO text
    bool output = false;
    nlohmann::json options = nlohmann::json::object();  // {"length": 10}, {"precision": 9, "scale": 2}
};

class ClientRun {
public:
    ClientRun(int exitCode, std::string output, std::string errors);

    bool completed() const { return completed_; }  // the client printed its report
    const nlohmann::json& steps() const { return steps_; }
    const nlohmann::json& step(size_t i) const;
    // Exit code, stderr and output, for assertion messages.
    std::string diagnostic() const;

private:
    int exitCode_;
    std::string output_, errors_;
    bool completed_ = false;
    nlohmann::json steps_ = nlohmann::json::array();
};

enum class Client { Tedious, Pytds };

class ClientScript {
public:
    explicit ClientScript(int port, Client client = Client::Tedious, std::string host = "127.0.0.1");

    // tdsVersion as tedious names it (either client): "7_1" (SQL Server 2000), "7_2", "7_3_B", "7_4".
    ClientScript& connect(const std::string& user, const std::string& password, const std::string& database,
                           const std::string& tdsVersion = "7_4");
    ClientScript& batch(const std::string& sql);
    ClientScript& exec(const std::string& sql, const std::vector<ClientParam>& params = {});
    // An RPC of a stored procedure by name (tedious's callProcedure).
    ClientScript& proc(const std::string& name, const std::vector<ClientParam>& params = {});
    ClientScript& begin(const std::string& name = "", const std::string& isolation = "");
    ClientScript& commit(const std::string& name = "");
    ClientScript& rollback(const std::string& name = "");
    ClientScript& cancel(const std::string& sql, int afterMs);
    ClientScript& close();
    ClientScript& step(nlohmann::json raw);  // any step of tedious_steps.js

    ClientRun run() const;

private:
    Client client_;
    nlohmann::json input_;
};

}  // namespace testsupport
