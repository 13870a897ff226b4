#pragma once

// Runs FreeTDS's freebcp (beside tsql, from the same package) in or out of a
// table, in character mode (-c: tab between fields, a newline after each row).

#include <chrono>
#include <string>
#include <vector>

namespace testsupport {

struct FreebcpRun {
    std::string table;      // db.schema.table
    std::string direction;  // "in" or "out"
    std::string file;       // the data file read or written
    int port = 0;
    std::string user, password;
    std::vector<std::string> extra;  // more options: "-b", "10", "-h", "CHECK_CONSTRAINTS", "-E"
    std::chrono::seconds timeLimit{60};
};

struct FreebcpResult {
    int exitCode = -1;      // -1 when it did not exit by itself
    std::string output;     // stdout and stderr
};

FreebcpResult runFreebcp(const FreebcpRun& run);

}  // namespace testsupport
