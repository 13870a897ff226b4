#include "independent_client.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string shellQuoted(const std::string& s)
{
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string tempFile(const char* pattern)
{
    std::string path = std::string(P_tmpdir) + "/" + pattern;
    int fd = mkstemp(path.data());
    if (fd < 0) throw std::runtime_error("mkstemp failed");
    ::close(fd);
    return path;
}

}  // namespace

ClientRun::ClientRun(int exitCode, std::string output, std::string errors)
    : exitCode_(exitCode), output_(std::move(output)), errors_(std::move(errors))
{
    auto parsed = nlohmann::json::parse(output_, nullptr, false);
    if (!parsed.is_discarded() && parsed.contains("steps")) {
        steps_ = parsed["steps"];
        completed_ = true;
    }
}

const nlohmann::json& ClientRun::step(size_t i) const
{
    static const nlohmann::json kMissing = nlohmann::json::object();
    return i < steps_.size() ? steps_[i] : kMissing;
}

std::string ClientRun::diagnostic() const
{
    return "client exit " + std::to_string(exitCode_) + "\nstderr: " + errors_ + "\nstdout: " + output_;
}

ClientScript::ClientScript(int port, Client client, std::string host) : client_(client)
{
    input_ = {{"host", host}, {"port", port}, {"steps", nlohmann::json::array()}};
}

ClientScript& ClientScript::step(nlohmann::json raw)
{
    input_["steps"].push_back(std::move(raw));
    return *this;
}

ClientScript& ClientScript::connect(const std::string& user, const std::string& password,
                                      const std::string& database, const std::string& tdsVersion)
{
    return step({{"op", "connect"}, {"user", user}, {"password", password}, {"database", database},
                 {"tdsVersion", tdsVersion}});
}

ClientScript& ClientScript::batch(const std::string& sql) { return step({{"op", "batch"}, {"sql", sql}}); }

namespace {

nlohmann::json paramList(const std::vector<ClientParam>& params)
{
    nlohmann::json list = nlohmann::json::array();
    for (const auto& p : params) {
        nlohmann::json j = p.options;
        j["name"] = p.name;
        j["type"] = p.type;
        j["value"] = p.value;
        j["output"] = p.output;
        list.push_back(j);
    }
    return list;
}

} // namespace

ClientScript& ClientScript::exec(const std::string& sql, const std::vector<ClientParam>& params)
{
    return step({{"op", "exec"}, {"sql", sql}, {"params", paramList(params)}});
}

ClientScript& ClientScript::proc(const std::string& name, const std::vector<ClientParam>& params)
{
    return step({{"op", "proc"}, {"name", name}, {"params", paramList(params)}});
}

ClientScript& ClientScript::begin(const std::string& name, const std::string& isolation)
{
    nlohmann::json j = {{"op", "begin"}, {"name", name}};
    if (!isolation.empty()) j["isolation"] = isolation;
    return step(j);
}

ClientScript& ClientScript::commit(const std::string& name) { return step({{"op", "commit"}, {"name", name}}); }

ClientScript& ClientScript::rollback(const std::string& name)
{
    return step({{"op", "rollback"}, {"name", name}});
}

ClientScript& ClientScript::cancel(const std::string& sql, int afterMs)
{
    return step({{"op", "cancel"}, {"sql", sql}, {"afterMs", afterMs}});
}

ClientScript& ClientScript::close() { return step({{"op", "close"}}); }

ClientRun ClientScript::run() const
{
    std::string inputPath = tempFile("tedious-steps-XXXXXX");
    std::string errorPath = tempFile("tedious-stderr-XXXXXX");
    {
        std::ofstream in(inputPath, std::ios::binary);
        in << input_.dump();
    }
    // The input holds a test password: it goes through a private temporary
    // file, never on a command line or into a log.
    std::string command =
        client_ == Client::Tedious
            ? "NODE_PATH=" + shellQuoted(TEDIOUS_MODULES) + " timeout 120 " + shellQuoted(NODE_PROGRAM) + " " +
                  shellQuoted(TEDIOUS_SCRIPT)
            : "timeout 120 " + shellQuoted(PYTDS_PYTHON) + " " + shellQuoted(PYTDS_SCRIPT);
    command += " " + shellQuoted(inputPath) + " 2>" + shellQuoted(errorPath);
    std::string output;
    int status = -1;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
        status = pclose(pipe);
    }
    std::string errors = readFile(errorPath);
    std::remove(inputPath.c_str());
    std::remove(errorPath.c_str());
    int exitCode = status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ClientRun(exitCode, output, errors);
}

}  // namespace testsupport
