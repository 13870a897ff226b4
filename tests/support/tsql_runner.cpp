#include "support/tsql_runner.h"

#include "support/freetds_entorno.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;

    int get() const { return fd_; }
    void reset(int fd = -1) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

// A private, empty FREETDSCONF and HOME, so neither the user's
// ~/.freetds.conf nor a FREETDSCONF from the caller's shell changes what
// tsql does. FreeTDS still reads /etc/freetds/freetds.conf after them.
class TempConfig {
public:
    TempConfig() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/tsql-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            return;
        dir_ = pattern;
        escribirFreetdsConf(dir_);
    }
    ~TempConfig() {
        std::error_code ignored;
        if (!dir_.empty())
            std::filesystem::remove_all(dir_, ignored);
    }
    TempConfig(const TempConfig&) = delete;
    TempConfig& operator=(const TempConfig&) = delete;

    bool ok() const { return !dir_.empty(); }
    std::filesystem::path dir() const { return dir_; }

private:
    std::filesystem::path dir_;
};

std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings)
        out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

int exitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

}  // namespace

TsqlResult runTsql(const TsqlOptions& options, const std::vector<std::string>& batches) {
    TsqlResult result;
    std::string program = TSQL_PROGRAM;
    if (program.empty() || program.find("NOTFOUND") != std::string::npos) {
        result.output = "tsql was not found when the build was configured";
        return result;
    }
    TempConfig config;
    if (!config.ok()) {
        result.output = std::string("cannot create a temporary directory: ") + std::strerror(errno);
        return result;
    }

    // Test-only: the password goes on tsql's command line, visible to other
    // local processes; the tests use demo logins only.
    std::vector<std::string> args = {program, "-H", options.host, "-p", std::to_string(options.port),
                                     "-U", options.user, "-P", options.password};
    if (!options.database.empty()) {
        args.push_back("-D");
        args.push_back(options.database);
    }
    std::vector<std::string> env = entornoFreeTds(config.dir(), options.tdsVersion);
    std::vector<char*> argv = pointers(args);
    std::vector<char*> envp = pointers(env);

    // stdin is a socket so a write after tsql has gone fails with EPIPE
    // (MSG_NOSIGNAL) instead of raising SIGPIPE in the test process.
    int inPair[2];
    int outPipe[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, inPair) != 0) {
        result.output = std::string("socketpair: ") + std::strerror(errno);
        return result;
    }
    Fd inParent(inPair[0]), inChild(inPair[1]);
    if (::pipe2(outPipe, O_CLOEXEC) != 0) {
        result.output = std::string("pipe2: ") + std::strerror(errno);
        return result;
    }
    Fd outParent(outPipe[0]), outChild(outPipe[1]);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inChild.get(), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, outChild.get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, outChild.get(), STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    int spawnError = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    inChild.reset();
    outChild.reset();
    if (spawnError != 0) {
        result.output = "cannot start " + program + ": " + std::strerror(spawnError);
        return result;
    }

    std::string input;
    for (const std::string& batch : batches) {
        input += batch;
        if (!batch.empty() && batch.back() != '\n')
            input += '\n';
        input += "go\n";
    }
    std::size_t written = 0;
    if (input.empty())
        inParent.reset();
    ::fcntl(outParent.get(), F_SETFL, O_NONBLOCK);

    auto deadline = std::chrono::steady_clock::now() + options.timeLimit;
    bool outputOpen = true;
    while (outputOpen) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.timedOut = true;
            break;
        }
        pollfd fds[2] = {{outParent.get(), POLLIN, 0}, {inParent.get(), POLLOUT, 0}};
        int count = inParent.get() >= 0 ? 2 : 1;
        if (::poll(fds, static_cast<nfds_t>(count), static_cast<int>(left.count())) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            char buffer[4096];
            ssize_t n = ::read(outParent.get(), buffer, sizeof buffer);
            if (n > 0)
                result.output.append(buffer, static_cast<std::size_t>(n));
            else if (n == 0 || (errno != EAGAIN && errno != EINTR))
                outputOpen = false;
        }
        if (count == 2 && (fds[1].revents & (POLLOUT | POLLHUP | POLLERR))) {
            ssize_t n = ::send(inParent.get(), input.data() + written, input.size() - written,
                               MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0)
                written += static_cast<std::size_t>(n);
            if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == input.size())
                inParent.reset();
        }
    }
    inParent.reset();

    int status = 0;
    while (!result.timedOut) {
        pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            result.exitCode = exitCodeOf(status);
            return result;
        }
        if (done < 0 && errno != EINTR)
            return result;
        if (std::chrono::steady_clock::now() >= deadline)
            result.timedOut = true;
        else
            ::usleep(10000);
    }
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return result;
}

}  // namespace testsupport
