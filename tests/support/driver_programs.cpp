#include "support/driver_programs.h"

#include "support/sim_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

std::string missingPackage(Driver driver)
{
    return driver == Driver::Jtds ? JTDS_MISSING : GOMSSQL_MISSING;
}

std::string DriverRun::line(const std::string& step) const
{
    for (const auto& l : lines) {
        if (l.rfind(step + " ", 0) == 0) return l.substr(step.size() + 1);
        if (l == step) return {};
        if (l.rfind("error " + step + " ", 0) == 0) return l;
    }
    return {};
}

std::string DriverRun::diagnostic() const
{
    std::string out = "client exit " + std::to_string(exitCode) + "\nstderr: " + errors + "\nstdout:\n";
    for (const auto& l : lines) out += l + "\n";
    return out;
}

DriverRun runDriver(Driver driver, int port, const std::string& database)
{
    std::vector<std::string> argv;
    if (driver == Driver::Jtds)
        argv = {JAVA_PROGRAM, "-Xshare:auto", "-cp", JTDS_CLASSPATH, "JtdsSteps", std::to_string(port), database};
    else
        argv = {GOMSSQL_PROGRAM, std::to_string(port), database};
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(err[1], 2);
        ::close(out[0]);
        ::close(err[0]);
        setenv("SQLSIM_PASSWORD", kSaPassword, 1);
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    auto drain = [](int fd) {
        std::string s;
        char buf[4096];
        for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) s.append(buf, size_t(n));
        ::close(fd);
        return s;
    };
    // stderr is small (a JVM warning at most); stdout is read first, then stderr.
    std::string output = drain(out[0]);
    DriverRun run;
    run.errors = drain(err[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream lines(output);
    for (std::string l; std::getline(lines, l);) run.lines.push_back(l);
    return run;
}

}  // namespace testsupport
