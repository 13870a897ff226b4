#pragma once

// tedious, the pure-JavaScript TDS client from npm, run step by step against a
// sqlsim server: a client independent of FreeTDS. A test lists the steps, runs
// them in one node process and reads back, per step, what tedious saw: rows,
// errors (number, state, class, message, line), infos, ENVCHANGEs, row counts,
// OUTPUT parameters. The JSON of each step is described at the top of
// tests/clients/tedious_steps.js.
//
//     testsupport::SimFixture f;
//     f.add(testsupport::serverSetup("CENTRAL", testsupport::kVersion2019));
//     testsupport::TediousScript script(f.sim->port("CENTRAL"));
//     script.connect("sa", testsupport::kSaPassword, "master", "7_4")
//         .batch("CREATE TABLE t (a int)")
//         .begin()                                             // connection.beginTransaction
//         .exec("INSERT t VALUES (@a)", {{"a", "Int", 1}})     // sp_executesql with typed params
//         .commit()                                            // connection.commitTransaction
//         .cancel("WAITFOR DELAY '00:00:05'", 200);            // request.cancel() 200 ms after sending
//     testsupport::TediousRun run = script.run();
//     ASSERT_EQ(run.steps().size(), 6u) << run.diagnostic();
//     EXPECT_TRUE(run.step(3)["ok"]);
//     run.step(2)["envchanges"]  // [{"type": "BEGIN_TXN", "newValue": "0x...", ...}]
//     run.step(5)["code"]        // "ECANCEL"
//
// A step that fails does not stop the run; a step with no open connection
// (after a failed connect) ends it.

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace testsupport {

struct TediousParam {
    std::string name;           // without '@'
    std::string type;           // a name of tedious's TYPES: "Int", "NVarChar", "Decimal", "VarBinary", ...
    nlohmann::json value;       // null for NULL; binary as "0x..." hex, dates as ISO text
    bool output = false;
    nlohmann::json options = nlohmann::json::object();  // {"length": 10}, {"precision": 9, "scale": 2}
};

class TediousRun {
public:
    TediousRun(int exitCode, std::string output, std::string errors);

    bool completed() const { return completed_; }  // the script printed its report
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

class TediousScript {
public:
    explicit TediousScript(int port, std::string host = "127.0.0.1");

    // tdsVersion as tedious names it: "7_1" (SQL Server 2000), "7_2", "7_3_B", "7_4".
    TediousScript& connect(const std::string& user, const std::string& password, const std::string& database,
                           const std::string& tdsVersion = "7_4");
    TediousScript& batch(const std::string& sql);
    TediousScript& exec(const std::string& sql, const std::vector<TediousParam>& params = {});
    TediousScript& begin(const std::string& name = "", const std::string& isolation = "");
    TediousScript& commit(const std::string& name = "");
    TediousScript& rollback(const std::string& name = "");
    TediousScript& cancel(const std::string& sql, int afterMs);
    TediousScript& close();
    TediousScript& step(nlohmann::json raw);  // any step of tedious_steps.js

    TediousRun run() const;

private:
    nlohmann::json input_;
};

}  // namespace testsupport
