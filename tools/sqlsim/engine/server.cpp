#include "server.h"
#include "engine_lock.h"

#include "collecting_sink.h"
#include "session.h"
#include "../core/text.h"

#include <sstream>
#include <stdexcept>
#include <thread>

namespace sqlsim {

namespace {

int parseMajor(const std::string& version)
{
    static const std::regex re(R"(- (\d+)\.(\d+)\.(\d+))");
    std::smatch m;
    if (std::regex_search(version, m, re)) return std::stoi(m[1]);
    return 15;
}

// 2008 R2 is 10.50: the minor number tells it from 2008's 10.00.
uint8_t parseMinor(const std::string& version)
{
    static const std::regex re(R"(- (\d+)\.(\d+)\.(\d+))");
    std::smatch m;
    if (std::regex_search(version, m, re)) return uint8_t(std::stoi(m[2]));
    return 0;
}

uint16_t parseBuild(const std::string& version)
{
    static const std::regex re(R"(- (\d+)\.(\d+)\.(\d+))");
    std::smatch m;
    if (std::regex_search(version, m, re)) return uint16_t(std::stoi(m[3]));
    return 0;
}

} // namespace

VirtualServer::VirtualServer(ServerConfig config, ServerDirectory* directory)
    : m_config(std::move(config)), m_directory(directory)
{
    m_major = parseMajor(m_config.version);
    m_line = m_config.line;
    m_clock.set(m_config.clock);
    if (m_config.collation == 0) m_config.collation = defaultCollation();
    for (const char* name : {"master", "tempdb", "model", "msdb"}) {
        auto& db = createDatabase(name, m_config.collation);
        db.dbid = int16_t(m_databases.size());
    }
    m_lastDbid = 4;
    // The server's own entry: srvid 0, data access off.
    LinkedServer self;
    self.srvid = 0;
    self.name = m_config.name;
    self.dataSource = m_config.name;
    self.dataAccess = false;
    self.rpcOut = true;
    m_linked.push_back(self);
    m_options["allow updates"] = {0, 0};
    m_options["show advanced options"] = {0, 0};
}

VirtualServer::~VirtualServer() = default;

ServerIdentity VirtualServer::identity() const
{
    ServerIdentity id;
    id.name = m_config.name;
    id.versionText = m_config.version;
    id.majorVersion = uint8_t(m_major);
    id.minorVersion = parseMinor(m_config.version);
    id.build = parseBuild(m_config.version);
    id.collation = m_config.collation;
    id.certificateFile = m_config.certificateFile;
    id.keyFile = m_config.keyFile;
    id.forceEncryption = m_config.forceEncryption;
    if (m_major <= 8) id.maxTdsVersion = kTds71;
    else if (m_major == 9) id.maxTdsVersion = kTds72;
    else if (m_major == 10) id.maxTdsVersion = kTds73;
    else id.maxTdsVersion = kTds74;
    return id;
}

std::unique_ptr<SessionHandler> VirtualServer::login(const LoginRequest& request, std::vector<SqlMessage>&)
{
    EngineGuard lock(engineLock());
    JournalEntry entry;
    entry.kind = JournalEntry::Kind::Login;
    entry.login = request.user;
    entry.database = request.database;
    entry.text = "LOGIN " + request.user + (request.database.empty() ? "" : " DATABASE " + request.database);
    entry.loginEncrypted = request.loginEncrypted;
    entry.sessionEncrypted = request.sessionEncrypted;
    uint64_t seq = m_journal.add(entry);
    try {
        if (!checkPassword(request.user, request.password))
            throw SqlError(18456, "Login failed for user '" + request.user + "'.", 14, 1);
        std::string dbName = request.database.empty() ? findLogin(request.user)->defaultDatabase : request.database;
        Database* db = findDatabase(dbName);
        if (!db) {
            SqlMessage open;
            open.number = 4060;
            open.severity = 11;
            open.text = m_major <= 8 ? "Cannot open database requested in login '" + dbName + "'. Login fails."
                                     : "Cannot open database \"" + dbName + "\" requested by the login. The login failed.";
            SqlMessage failed;
            failed.number = 18456;
            failed.severity = 14;
            failed.text = "Login failed for user '" + request.user + "'.";
            m_journal.complete(seq, false, std::nullopt, open.number, open.text);
            throw LoginRefused({open, failed});
        }
        if (!db->readable())
            throw SqlError(926, "Database '" + db->name + "' cannot be opened. It has been marked SUSPECT by recovery. "
                                "See the SQL Server errorlog for more information.", 14, 1);
        auto session = std::make_unique<Session>(*this, request.user, request.password, db->name);
        m_journal.complete(seq, true, std::nullopt, 0, "");
        return session;
    } catch (const SqlError& e) {
        m_journal.complete(seq, false, std::nullopt, e.number(), e.text());
        throw;
    }
}

std::unique_ptr<Session> VirtualServer::openSession(const std::string& user, const std::string& database)
{
    EngineGuard lock(engineLock());
    const Login* l = findLogin(user);
    return std::make_unique<Session>(*this, user, l ? l->password : "", database);
}

void VirtualServer::runScript(const std::string& script, const std::string& user, const std::string& database)
{
    if (!findDatabase(database)) throw std::runtime_error("no database " + database + " to seed");
    auto session = openSession(user, database);
    std::istringstream in(script);
    std::string line, batch;
    int batchLine = 1, lineNo = 0;
    auto flush = [&] {
        bool blank = batch.find_first_not_of(" \t\r\n") == std::string::npos;
        if (!blank) {
            CollectingSink sink;
            session->batch(batch, sink);
            if (!sink.errors.empty()) {
                const auto& e = sink.errors.front();
                throw std::runtime_error("seed batch at line " + std::to_string(batchLine + e.line - 1) + ": Msg " +
                                         std::to_string(e.number) + ": " + e.text);
            }
        }
        batch.clear();
        batchLine = lineNo + 1;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        std::string t = line;
        while (!t.empty() && (t.back() == '\r' || t.back() == ' ' || t.back() == '\t')) t.pop_back();
        size_t f = t.find_first_not_of(" \t");
        if (f != std::string::npos && iequalsAscii(t.substr(f), "GO")) {
            flush();
            continue;
        }
        batch += line;
        batch += '\n';
    }
    flush();
}

std::string VirtualServer::providerName() const
{
    if (m_major <= 8) return "SQLOLEDB";
    if (m_major == 9) return "SQLNCLI";
    if (m_major == 10) return "SQLNCLI10";
    return "SQLNCLI11";
}

Database* VirtualServer::findDatabase(std::string_view name) const
{
    for (const auto& db : m_databases)
        if (equalStrings(db->name, name, m_config.collation)) return db.get();
    return nullptr;
}

Database& VirtualServer::createDatabase(const std::string& name, CollationId collation)
{
    auto db = std::make_unique<Database>();
    db->name = name;
    db->collation = collation ? collation : m_config.collation;
    db->dbid = ++m_lastDbid;
    m_databases.push_back(std::move(db));
    return *m_databases.back();
}

void VirtualServer::dropDatabase(std::string_view name)
{
    for (auto it = m_databases.begin(); it != m_databases.end(); ++it)
        if (equalStrings((*it)->name, name, m_config.collation)) {
            m_databases.erase(it);
            return;
        }
}

LinkedServer* VirtualServer::findLinkedServer(std::string_view name)
{
    for (auto& s : m_linked)
        if (equalStrings(s.name, name, m_config.collation)) return &s;
    return nullptr;
}

const Login* VirtualServer::findLogin(std::string_view user) const
{
    for (const auto& l : m_config.logins)
        if (equalStrings(l.user, user, m_config.collation)) return &l;
    return nullptr;
}

bool VirtualServer::checkPassword(const std::string& user, const std::string& password) const
{
    const Login* l = findLogin(user);
    return l && l->password == password;
}

bool VirtualServer::databaseInUse(const Database& db, const Session* except) const
{
    if (m_heldInUse.count(collationKey(db.name, m_config.collation))) return true;
    auto held = [&] {
        std::lock_guard lock(m_sessionMutex);
        for (const Session* s : m_sessions)
            if (s != except && !s->leaving && equalStrings(s->currentDatabase(), db.name, m_config.collation))
                return true;
        return false;
    };
    // A client that closed its connection a moment ago may not be gone yet on
    // our side: its thread still has to notice.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (held()) {
        if (std::chrono::steady_clock::now() >= until) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

const Session* VirtualServer::lockHolder(const Table* t) const
{
    auto it = m_locks.find(t);
    return it == m_locks.end() ? nullptr : it->second;
}

void VirtualServer::releaseAppLocks(const Session* s, bool transactionOnly)
{
    std::erase_if(m_appLocks, [&](const AppLock& l) { return l.session == s && (l.transaction || !transactionOnly); });
}

void VirtualServer::releaseLocks(const Session* s)
{
    for (auto it = m_locks.begin(); it != m_locks.end();)
        it = it->second == s ? m_locks.erase(it) : std::next(it);
}

const Session* VirtualServer::transactionIn(const Database& db, const Session* except) const
{
    std::lock_guard lock(m_sessionMutex);
    for (const Session* s : m_sessions)
        if (s != except && s->tranCount > 0 && s->touchedDatabases.count(&db)) return s;
    return nullptr;
}

void VirtualServer::attach(Session* s)
{
    std::lock_guard lock(m_sessionMutex);
    m_sessions.insert(s);
}

void VirtualServer::detach(Session* s)
{
    std::lock_guard lock(m_sessionMutex);
    m_sessions.erase(s);
}

void VirtualServer::addDelay(const std::string& pattern, std::chrono::milliseconds delay)
{
    std::lock_guard lock(m_faultMutex);
    m_delays.push_back({std::regex(pattern, std::regex::icase), delay});
}

void VirtualServer::clearDelays()
{
    std::lock_guard lock(m_faultMutex);
    m_delays.clear();
}

void VirtualServer::failNext(const std::string& pattern, int32_t number, const std::string& message, uint8_t severity)
{
    std::lock_guard lock(m_faultMutex);
    m_failures.push_back({std::regex(pattern, std::regex::icase), SqlError(number, message, severity)});
}

void VirtualServer::setLine(std::chrono::microseconds latency, uint64_t bytesPerSecond, const std::string& login)
{
    std::lock_guard lock(m_faultMutex);
    if (login.empty()) m_line = {latency, bytesPerSecond};
    else m_loginLines[collationKey(login, m_config.collation)] = {latency, bytesPerSecond};
}

LineSpeed VirtualServer::line(const std::string& login) const
{
    std::lock_guard lock(m_faultMutex);
    if (!login.empty() && !m_loginLines.empty()) {
        auto it = m_loginLines.find(collationKey(login, m_config.collation));
        if (it != m_loginLines.end()) return it->second;
    }
    return m_line;
}

void VirtualServer::markSuspect(const std::string& database, bool suspect)
{
    EngineGuard lock(engineLock());
    Database* db = findDatabase(database);
    if (!db) throw std::runtime_error("no database " + database);
    db->state = suspect ? Database::State::Suspect : Database::State::Online;
    if (suspect) db->status |= 256;
    else db->status &= ~(256 | 32768);
}

void VirtualServer::holdInUse(const std::string& database, bool held)
{
    EngineGuard lock(engineLock());
    std::string key = collationKey(database, m_config.collation);
    if (held) m_heldInUse.insert(key);
    else m_heldInUse.erase(key);
}

std::chrono::milliseconds VirtualServer::delayFor(std::string_view text)
{
    std::lock_guard lock(m_faultMutex);
    for (const auto& d : m_delays)
        if (std::regex_search(text.begin(), text.end(), d.pattern)) return d.delay;
    return std::chrono::milliseconds(0);
}

std::optional<SqlError> VirtualServer::takeFailure(std::string_view text)
{
    std::lock_guard lock(m_faultMutex);
    for (auto it = m_failures.begin(); it != m_failures.end(); ++it)
        if (std::regex_search(text.begin(), text.end(), it->pattern)) {
            SqlError e = it->error;
            m_failures.erase(it);
            return e;
        }
    return std::nullopt;
}

} // namespace sqlsim
