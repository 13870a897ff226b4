#include "tsql_client.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace tdstest {

namespace {

std::string tempFile(const std::string& content)
{
    char name[] = "/tmp/sqlsim-tds-XXXXXX";
    int fd = mkstemp(name);
    if (fd >= 0)
        ::close(fd);
    std::ofstream(name) << content;
    return name;
}

} // namespace

TsqlRun runTsql(uint16_t port, const std::string& tdsVersion, const std::string& user, const std::string& password,
                const std::string& database, const std::vector<std::string>& batches)
{
    std::string input;
    for (const std::string& b : batches)
        input += b + "\ngo\n";
    input += "exit\n";
    // Text crosses as UTF-8 whatever the caller's locale.
    std::string conf = tempFile("[global]\n\tclient charset = UTF-8\n");
    std::string in = tempFile(input);
    std::string command = "LANG= LANGUAGE= LC_ALL=C.UTF-8 FREETDSCONF=" + conf + " TDSVER=" + tdsVersion + " timeout 30 " + TSQL_PROGRAM
                          + " -H 127.0.0.1 -p " + std::to_string(port) + " -U '" + user + "' -P '" + password + "'"
                          + (database.empty() ? "" : " -D '" + database + "'") + " < " + in + " 2>&1";
    TsqlRun run;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
            run.output.append(buffer, n);
        int status = pclose(p);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::remove(conf.c_str());
    std::remove(in.c_str());
    return run;
}

} // namespace tdstest
