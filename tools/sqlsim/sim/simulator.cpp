#include "simulator.h"

#include "../core/text.h"
#include "../tds/listener.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace sqlsim {

namespace {

std::string readFile(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + p.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string trim(std::string_view s)
{
    size_t b = s.find_first_not_of(" \t");
    size_t e = s.find_last_not_of(" \t");
    return b == std::string_view::npos ? std::string() : std::string(s.substr(b, e - b + 1));
}

} // namespace

Simulator::Simulator() = default;

Simulator::~Simulator() { stopAll(); }

std::unique_ptr<Simulator> Simulator::fromConfigFile(const std::string& path, std::optional<ServerClock> clock)
{
    auto json = nlohmann::json::parse(readFile(path));
    auto base = std::filesystem::path(path).parent_path();
    auto sim = std::make_unique<Simulator>();
    if (clock) sim->setClock(*clock);
    for (const auto& s : json.at("servers")) {
        ServerSetup setup;
        setup.config.name = s.at("name").get<std::string>();
        setup.port = s.value("port", 0);
        if (s.contains("version")) setup.config.version = s["version"].get<std::string>();
        setup.config.distributedTransactions = s.value("distributedTransactions", false);
        // A slow line: "latencyMs" more on every round trip, "bytesPerSecond" at most.
        setup.config.line.latency = std::chrono::microseconds(int64_t(s.value("latencyMs", 0.0) * 1000));
        setup.config.line.bytesPerSecond = s.value("bytesPerSecond", uint64_t(0));
        // The date functions' clock: {"fixed": "YYYY-MM-DD hh:mm:ss"} (local time) or
        // {"offsetSeconds": n} from the machine's clock.
        if (s.contains("clock")) {
            const auto& c = s["clock"];
            if (c.contains("fixed"))
                setup.config.clock = ServerClock::fixedAtLocal(c["fixed"].get<std::string>());
            else
                setup.config.clock = ServerClock::movedBy(std::chrono::milliseconds(int64_t(c.value("offsetSeconds", 0.0) * 1000)));
            setup.clockGiven = true;
        }
        // TLS: {"certificate": "cert.pem", "key": "key.pem", "forceEncryption": true}, files beside the config.
        if (s.contains("tls")) {
            const auto& t = s["tls"];
            setup.config.certificateFile = (base / t.at("certificate").get<std::string>()).string();
            setup.config.keyFile = (base / t.at("key").get<std::string>()).string();
            setup.config.forceEncryption = t.value("forceEncryption", false);
        }
        if (s.contains("collation")) {
            auto c = findCollation(s["collation"].get<std::string>());
            if (!c) throw std::runtime_error("unknown collation " + s["collation"].get<std::string>());
            setup.config.collation = *c;
        }
        for (const auto& l : s.value("logins", nlohmann::json::array())) {
            Login login;
            login.user = l.at("user").get<std::string>();
            login.password = l.at("password").get<std::string>();
            login.defaultDatabase = l.value("database", std::string("master"));
            setup.config.logins.push_back(login);
        }
        // A seed is a file name, or {"file": ..., "database": ...} to start in that database.
        for (const auto& f : s.value("seed", nlohmann::json::array())) {
            SeedFile seed;
            if (f.is_object()) {
                seed.path = (base / f.at("file").get<std::string>()).string();
                seed.database = f.value("database", std::string("master"));
            } else {
                seed.path = (base / f.get<std::string>()).string();
            }
            setup.seedFiles.push_back(seed);
        }
        for (const auto& d : s.value("suspect", nlohmann::json::array())) setup.suspect.push_back(d.get<std::string>());
        sim->addServer(setup);
    }
    return sim;
}

VirtualServer& Simulator::addServer(const ServerSetup& setup)
{
    if (setup.config.logins.empty()) throw std::runtime_error("server " + setup.config.name + " has no login");
    Entry e;
    ServerConfig config = setup.config;
    {
        std::lock_guard lock(m_lock);
        if (m_clock && !setup.clockGiven) config.clock = *m_clock;
    }
    e.server = std::make_unique<VirtualServer>(config, this);
    const std::string& first = setup.config.logins.front().user;
    for (const auto& f : setup.seedFiles) {
        try {
            e.server->runScript(readFile(f.path), first, f.database);
        } catch (const std::exception& ex) {
            throw std::runtime_error(setup.config.name + ": " + f.path + ": " + ex.what());
        }
    }
    for (const auto& script : setup.seedScripts) e.server->runScript(script, first);
    for (const auto& d : setup.suspect) e.server->markSuspect(d, true);
    e.server->journal().clear();
    e.listener = std::make_unique<TdsListener>(*e.server);
    e.port = e.listener->start(setup.port);
    e.running = true;
    std::lock_guard lock(m_lock);
    m_entries.push_back(std::move(e));
    return *m_entries.back().server;
}

void Simulator::setClock(const ServerClock& clock)
{
    std::lock_guard lock(m_lock);
    m_clock = clock;
    for (auto& e : m_entries) e.server->setClock(clock);
}

Simulator::Entry& Simulator::entry(const std::string& name)
{
    for (auto& e : m_entries)
        if (iequalsAscii(e.server->name(), name)) return e;
    throw std::runtime_error("no virtual server " + name);
}

const Simulator::Entry& Simulator::entry(const std::string& name) const
{
    return const_cast<Simulator*>(this)->entry(name);
}

VirtualServer& Simulator::server(const std::string& name) { return *entry(name).server; }
uint16_t Simulator::port(const std::string& name) const { return entry(name).port; }
std::string Simulator::dataSource(const std::string& name) const { return "127.0.0.1," + std::to_string(port(name)); }

std::vector<std::string> Simulator::serverLines() const
{
    std::vector<std::string> out;
    for (const auto& e : m_entries) out.push_back(e.server->name() + " 127.0.0.1," + std::to_string(e.port));
    return out;
}

std::vector<std::string> Simulator::names() const
{
    std::vector<std::string> out;
    for (const auto& e : m_entries) out.push_back(e.server->name());
    return out;
}

void Simulator::stop(const std::string& name)
{
    Entry& e = entry(name);
    if (!e.running) return;
    {
        // Statements of other servers look it up through linked servers.
        std::lock_guard lock(m_lock);
        e.running = false;
    }
    e.listener->stop();
}

void Simulator::start(const std::string& name)
{
    Entry& e = entry(name);
    if (e.running) return;
    e.listener = std::make_unique<TdsListener>(*e.server);
    e.port = e.listener->start(e.port);
    std::lock_guard lock(m_lock);
    e.running = true;
}

void Simulator::stopAll()
{
    for (auto& e : m_entries)
        if (e.running) stop(e.server->name());
}

void Simulator::addAlias(const std::string& alias, const std::string& name)
{
    std::lock_guard lock(m_lock);
    m_aliases.emplace_back(alias, name);
}

VirtualServer* Simulator::resolve(std::string_view dataSource)
{
    std::lock_guard lock(m_lock);
    std::string ds = trim(dataSource);
    for (const auto& [alias, name] : m_aliases)
        if (iequalsAscii(ds, alias)) return resolve(name);
    for (auto& e : m_entries) {
        if (!e.running) continue;
        std::string port = std::to_string(e.port);
        if (iequalsAscii(ds, e.server->name())) return e.server.get();
        for (const char* host : {"127.0.0.1", "localhost", "(local)"})
            if (iequalsAscii(ds, std::string(host) + "," + port)) return e.server.get();
    }
    return nullptr;
}

} // namespace sqlsim
