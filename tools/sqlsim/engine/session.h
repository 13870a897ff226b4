#pragma once

#include "../tds/endpoint.h"
#include "catalog.h"
#include "undo_log.h"

#include <atomic>
#include <map>
#include <set>
#include <optional>
#include <string>

namespace sqlsim {

class VirtualServer;
struct Database;

// One login's connection to a virtual server: current database and SET options.
class Session : public SessionHandler {
public:
    Session(VirtualServer& server, std::string user, std::string password, std::string database);
    ~Session() override;

    std::string currentDatabase() const override { return m_database; }
    void batch(const std::string& utf8Text, ResultSink& sink) override;
    void requestTransaction(uint64_t descriptor) override { requestedTransaction = descriptor; }
    void rpc(const RpcRequest& request, ResultSink& sink) override;
    void bulkLoad(const BulkLoadData& data, ResultSink& sink) override;

    VirtualServer& server() { return m_server; }
    const std::string& user() const { return m_user; }
    const std::string& password() const { return m_password; }
    void setDatabase(const std::string& name) { m_database = name; }

    // SET options and per-session state the executor keeps.
    bool nocount = false;
    bool fmtOnly = false;  // SET FMTONLY ON: statements describe their results and change nothing
    DateFormat dateFormat = DateFormat::MDY;
    struct IdentityInsert { std::string database, schema, table; };
    std::optional<IdentityInsert> identityInsert;
    std::optional<int64_t> lastIdentity;
    int64_t lastRowCount = 0;
    int32_t lastError = 0;
    std::map<std::string, Value> variables;  // keys upper-cased, with the @
    bool xactAbort = false;
    bool implicitTransactions = false;  // SET IMPLICIT_TRANSACTIONS ON
    int64_t rowcountLimit = 0;          // SET ROWCOUNT n; 0: no limit
    // What the last INSERT BULK named, for the bulk load that follows it.
    struct BulkTarget {
        std::string database, schema, table;
        std::vector<std::string> columns;
        bool keepNulls = false, checkConstraints = false, keepIdentity = false;
    };
    std::optional<BulkTarget> bulkTarget;
    int64_t lockTimeoutMs = -1;              // -1 waits for ever

    // The open transaction: nesting count, the outermost's name, the
    // descriptor the client was given, and what it changed.
    int tranCount = 0;
    std::string tranName;
    // SAVE TRANSACTION's names with the undo mark each went back to, oldest first.
    std::vector<std::pair<std::string, size_t>> savepoints;
    uint64_t transactionId = 0;
    UndoLog undo;
    std::set<const Database*> touchedDatabases;  // written by the open transaction
    // Set once the session is going away: it no longer holds its database.
    std::atomic<bool> leaving{false};
    bool madeTempTables = false;
    bool tookAppLocks = false;  // a lock owned by the session, released when it goes
    // The application lock the session waits for, if any (guarded by the engine lock).
    struct AppLockWait {
        int16_t dbid;
        std::string principal, resource;
        unsigned mode;
    };
    std::optional<AppLockWait> appLockWait;
    // The name a local temporary table "#x" of this session has in tempdb.
    std::string tempName(const std::string& name) const;
    bool isOwnTempName(const std::string& stored) const;
    uint64_t number() const { return m_number; }
    // The descriptor of the transaction the client says its request belongs
    // to, from the request's headers (0: none given).
    uint64_t requestedTransaction = 0;

    // Statements prepared with sp_prepare or sp_prepexec, by handle.
    struct Prepared {
        Value statement, params;
    };
    std::map<int32_t, Prepared> prepared;
    int32_t nextPreparedHandle = 1;

    // Ends the open transaction keeping its changes, or putting them back.
    // Callers hold the engine lock.
    void commitTransaction();
    void rollbackTransaction();

private:
    void leave();
    void runRequest(int kind, const std::string& text, ResultSink& sink, const RpcRequest* rpc,
                    const BulkLoadData* bulk = nullptr);

    VirtualServer& m_server;
    std::string m_user, m_password, m_database;
    uint64_t m_number;
};

} // namespace sqlsim
