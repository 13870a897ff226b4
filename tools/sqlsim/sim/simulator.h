#pragma once

#include "../engine/server.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace sqlsim {

class TdsListener;

// A seed script and the database its batches start in.
struct SeedFile {
    std::string path;
    std::string database = "master";
};

// Everything a virtual server needs at start, as a config file gives it.
struct ServerSetup {
    ServerConfig config;
    uint16_t port = 0;                   // 0 picks a free port
    std::vector<SeedFile> seedFiles;     // T-SQL scripts, batches separated by GO lines
    std::vector<std::string> seedScripts;  // the same, given as text
    std::vector<std::string> suspect;    // databases marked SUSPECT after seeding
    bool clockGiven = false;             // config.clock was set for this server alone
};

// One process worth of virtual servers, each listening on 127.0.0.1.
class Simulator : public ServerDirectory {
public:
    Simulator();
    ~Simulator() override;
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Reads a JSON config (format in the README); seed paths are relative to it.
    // A clock given here is every server's that the file gives none, seeds included.
    static std::unique_ptr<Simulator> fromConfigFile(const std::string& path, std::optional<ServerClock> clock = std::nullopt);

    // Creates, seeds and starts a server. Throws on a bad seed or a busy port.
    VirtualServer& addServer(const ServerSetup& setup);

    VirtualServer& server(const std::string& name);
    uint16_t port(const std::string& name) const;
    std::string dataSource(const std::string& name) const;   // "127.0.0.1,<port>"
    std::vector<std::string> serverLines() const;             // "<name> 127.0.0.1,<port>"
    std::vector<std::string> names() const;

    // Faults: a stopped server refuses connections and resolves to nothing
    // through linked servers; start() listens again on the same port.
    void stop(const std::string& name);
    void start(const std::string& name);
    void stopAll();

    // Sets the clock of every server, and of those added from now on that
    // bring no clock of their own.
    void setClock(const ServerClock& clock);

    VirtualServer* resolve(std::string_view dataSource) override;
    // Another name a linked server may give for the server, as a client
    // alias of the machine it runs on would.
    void addAlias(const std::string& alias, const std::string& name);

private:
    struct Entry {
        std::unique_ptr<VirtualServer> server;
        std::unique_ptr<TdsListener> listener;
        uint16_t port = 0;
        bool running = false;
    };
    Entry& entry(const std::string& name);
    const Entry& entry(const std::string& name) const;

    std::recursive_mutex m_lock;  // the entries' running flags, the aliases, the clock
    std::vector<Entry> m_entries;
    std::optional<ServerClock> m_clock;
    std::vector<std::pair<std::string, std::string>> m_aliases;  // alias, server name
};

} // namespace sqlsim
