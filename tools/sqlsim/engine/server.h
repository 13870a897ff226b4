#pragma once

#include "../tds/endpoint.h"
#include "catalog.h"
#include "journal.h"
#include "server_clock.h"

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace sqlsim {

class VirtualServer;
class Session;

// Finds the virtual server a data source names ("127.0.0.1,<port>" or a
// server's own name). Shared by all servers of one simulator.
class ServerDirectory {
public:
    virtual ~ServerDirectory() = default;
    // nullptr when nothing answers to that name (or the server is stopped).
    virtual VirtualServer* resolve(std::string_view dataSource) = 0;
};

struct ServerConfig {
    std::string name;
    std::string version = "Microsoft SQL Server 2019 (RTM) - 15.0.2000.5 (X64)";
    CollationId collation = 0;
    std::vector<Login> logins;
    // Whether a distributed transaction coordinator answers on this server;
    // a till has none, so a linked server read inside a transaction fails.
    bool distributedTransactions = false;
    // The line clients reach this server over (no delay, no cap by default).
    LineSpeed line;
    // What GETDATE and the other date functions read; the machine's clock by default.
    ServerClock clock;
    // TLS (see ServerIdentity): a certificate and its key, PEM files.
    std::string certificateFile, keyFile;
    bool forceEncryption = false;
};

class VirtualServer : public ServerEndpoint {
public:
    VirtualServer(ServerConfig config, ServerDirectory* directory);
    ~VirtualServer() override;

    ServerIdentity identity() const override;
    std::unique_ptr<SessionHandler> login(const LoginRequest& request, std::vector<SqlMessage>& infos) override;
    LineSpeed line(const std::string& login) const override;
    void lineDelayed(uint64_t responses) override { m_delayedResponses += responses; }

    // A session opened in-process (seed scripts, tests), as the given login.
    std::unique_ptr<Session> openSession(const std::string& user, const std::string& database = "master");
    // Runs a script of batches separated by lines holding only GO; throws the first error.
    void runScript(const std::string& script, const std::string& user, const std::string& database = "master");

    const ServerConfig& config() const { return m_config; }
    const std::string& name() const { return m_config.name; }
    int majorVersion() const { return m_major; }
    bool is2000() const { return m_major <= 8; }
    // The OLE DB provider this release uses for linked SQL Servers.
    std::string providerName() const;
    Journal& journal() { return m_journal; }
    ServerDirectory* directory() const { return m_directory; }
    // The statements of this server run one at a time under this lock (see
    // EngineGuard); another server's go on beside them.
    std::recursive_mutex& engineLock() { return m_engineLock; }

    // Catalog (callers hold the engine lock).
    Database* findDatabase(std::string_view name) const;
    Database& createDatabase(const std::string& name, CollationId collation);
    void dropDatabase(std::string_view name);
    const std::vector<std::unique_ptr<Database>>& databases() const { return m_databases; }
    std::vector<LinkedServer>& linkedServers() { return m_linked; }
    std::vector<LinkedLogin>& linkedLogins() { return m_linkedLogins; }
    LinkedServer* findLinkedServer(std::string_view name);
    const Login* findLogin(std::string_view user) const;
    bool checkPassword(const std::string& user, const std::string& password) const;
    // True when another session (or the in-use fault) holds the database. A
    // session whose client has just disconnected gets a moment to go away.
    bool databaseInUse(const Database& db, const Session* except) const;
    int32_t nextObjectId() { return ++m_lastObjectId; }
    int64_t nextRowversion() { return ++m_rowversion; }
    // sp_configure values: {configured, running}.
    std::map<std::string, std::pair<int, int>>& configOptions() { return m_options; }

    // Tables written by open transactions, with the session holding each.
    // Callers hold the engine lock.
    const Session* lockHolder(const Table* t) const;
    void lockTable(const Table* t, const Session* s) { m_locks[t] = s; }
    void releaseLocks(const Session* s);
    // Application locks (sp_getapplock), one entry per session, owner and
    // resource; modes is a set of bits, count the grants not yet released.
    // Callers hold the engine lock.
    struct AppLock {
        int16_t dbid;
        std::string principal, resource;
        const Session* session;
        bool transaction;  // owned by the session's transaction, else by the session
        unsigned modes;
        int count;
    };
    std::vector<AppLock>& appLocks() { return m_appLocks; }
    void releaseAppLocks(const Session* s, bool transactionOnly);
    // A session other than except whose open transaction wrote to db.
    const Session* transactionIn(const Database& db, const Session* except) const;
    uint64_t nextTransactionId() { return ++m_lastTransaction; }
    uint64_t nextSessionNumber() { return ++m_lastSession; }

    void attach(Session* s);
    void detach(Session* s);

    // Faults, switched at run time by tests.
    void addDelay(const std::string& pattern, std::chrono::milliseconds delay);
    void clearDelays();
    void failNext(const std::string& pattern, int32_t number, const std::string& message, uint8_t severity = 16);
    void markSuspect(const std::string& database, bool suspect = true);
    void holdInUse(const std::string& database, bool held = true);
    // A slow line: every response from now on waits latency before it is
    // sent; bytesPerSecond (0 = none) caps the rate it is sent at. Given a
    // login, only that login's connections (from their login answer on) take
    // this line instead of the server's.
    void setLine(std::chrono::microseconds latency, uint64_t bytesPerSecond = 0, const std::string& login = {});
    LineSpeed line() const { return line({}); }
    // The clock the date functions read from now on.
    void setClock(const ServerClock& clock) { m_clock.set(clock); }
    ServerClock::TimePoint now() const { return m_clock.now(); }
    // Responses that have waited for the line's latency.
    uint64_t delayedResponses() const { return m_delayedResponses; }

    // Fault checks made for each incoming request.
    std::chrono::milliseconds delayFor(std::string_view text);
    std::optional<SqlError> takeFailure(std::string_view text);

private:
    ServerConfig m_config;
    ServerDirectory* m_directory;
    std::recursive_mutex m_engineLock;
    int m_major = 15;
    Journal m_journal;
    std::vector<std::unique_ptr<Database>> m_databases;
    std::vector<LinkedServer> m_linked;
    std::vector<LinkedLogin> m_linkedLogins;
    std::map<std::string, std::pair<int, int>> m_options;
    mutable std::mutex m_sessionMutex;  // guards m_sessions; sessions come and go on their own threads
    std::set<Session*> m_sessions;
    std::set<std::string> m_heldInUse;   // collation keys of database names
    int32_t m_lastObjectId = 100000;
    int64_t m_rowversion = 2000;
    int16_t m_lastDbid = 4;
    std::map<const Table*, const Session*> m_locks;
    std::vector<AppLock> m_appLocks;
    uint64_t m_lastTransaction = 0x1000;
    uint64_t m_lastSession = 0;

    struct Delay { std::regex pattern; std::chrono::milliseconds delay; };
    struct Failure { std::regex pattern; SqlError error; };
    mutable std::mutex m_faultMutex;
    std::vector<Delay> m_delays;
    std::vector<Failure> m_failures;
    LineSpeed m_line;
    std::map<std::string, LineSpeed> m_loginLines;  // by collation key of the login name
    std::atomic<uint64_t> m_delayedResponses{0};
    ClockSetting m_clock;
};

} // namespace sqlsim
