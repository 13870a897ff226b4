#include "support/freebcp_runner.h"

#include "support/freetds_entorno.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>


namespace testsupport {

FreebcpResult runFreebcp(const FreebcpRun& run) {
    FreebcpResult result;
    std::filesystem::path program = std::filesystem::path(TSQL_PROGRAM).parent_path() / "freebcp";
    if (!std::filesystem::exists(program)) {
        result.output = program.string() + " is missing (package freetds-bin)";
        return result;
    }
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/freebcp-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        result.output = std::string("mkdtemp: ") + std::strerror(errno);
        return result;
    }
    std::filesystem::path dir = pattern;
    escribirFreetdsConf(dir);
    std::filesystem::path log = dir / "output.txt";

    // Test-only: the password goes on the command line; the tests use test logins only.
    std::vector<std::string> args = {program.string(), run.table, run.direction, run.file, "-c",
                                     "-S", "127.0.0.1:" + std::to_string(run.port), "-U", run.user, "-P", run.password};
    args.insert(args.end(), run.extra.begin(), run.extra.end());
    std::vector<std::string> env = entornoFreeTds(dir, "7.4");
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    int spawnError = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawnError != 0) {
        result.output = "cannot start freebcp: " + std::string(std::strerror(spawnError));
        std::filesystem::remove_all(dir);
        return result;
    }
    auto deadline = std::chrono::steady_clock::now() + run.timeLimit;
    int status = 0;
    for (;;) {
        pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(log);
    std::ostringstream text;
    text << in.rdbuf();
    result.output = text.str();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return result;
}

}  // namespace testsupport
