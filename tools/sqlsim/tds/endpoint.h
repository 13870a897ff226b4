#pragma once

// The seam between the TDS protocol layer and the SQL engine. The protocol
// layer decodes requests and encodes results; everything it needs from the
// engine goes through these interfaces.

#include "../core/error.h"
#include "../core/value.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sqlsim {

// TDS versions as LOGIN7 and LOGINACK carry them.
constexpr uint32_t kTds71 = 0x71000001;
constexpr uint32_t kTds72 = 0x72090002;
constexpr uint32_t kTds73 = 0x730B0003;
constexpr uint32_t kTds74 = 0x74000004;

struct ColumnInfo {
    std::string name;
    SqlType type;
    bool nullable = true;
    bool identity = false;
    bool computed = false;
};

// Receives what a request produces, in order. Implemented by the protocol
// layer, which turns each call into tokens. The engine calls done() once per
// statement; the protocol layer sets DONE_MORE on every DONE but the last.
class ResultSink {
public:
    virtual ~ResultSink() = default;

    virtual void beginResult(const std::vector<ColumnInfo>& columns) = 0;  // COLMETADATA
    virtual void row(const std::vector<Value>& values) = 0;                // ROW, values in column types
    virtual void message(const SqlMessage& m, bool isError) = 0;           // ERROR or INFO
    virtual void databaseChanged(const std::string& newDb, const std::string& oldDb) = 0;  // ENVCHANGE 1
    virtual void returnStatus(int32_t status) = 0;                         // RETURNSTATUS
    // RETURNVALUE of an OUTPUT parameter of an RPC: ordinal is the parameter's
    // position in the call, name as the client sent it.
    virtual void returnValue(uint16_t /*ordinal*/, const std::string& /*name*/, const Value& /*value*/) {}

    enum class DoneKind { Done, DoneProc, DoneInProc };
    static constexpr uint16_t kDoneError = 0x0002;
    static constexpr uint16_t kDoneCount = 0x0010;
    // rowCount given sets DONE_COUNT. curCmd is the SQL Server command token
    // (0xC1 SELECT, 0xC3 INSERT, 0xC5 UPDATE, 0xC4 DELETE, 0xE0 EXECUTE, 0 others).
    virtual void done(DoneKind kind, uint16_t status, uint16_t curCmd, std::optional<uint64_t> rowCount) = 0;

    // A transaction began, or the outermost one ended (ENVCHANGE 8, 9, 10
    // from TDS 7.2 on). descriptor is the 8-byte value the client gets.
    enum class TransactionChange { Began, Committed, RolledBack };
    virtual void transactionChanged(TransactionChange, uint64_t /*descriptor*/) {}

    // True once the client has sent an attention (cancel). The engine stops
    // at the next convenient point; the protocol layer then answers with DONE_ATTN.
    virtual bool cancelRequested() = 0;

    // While held, the protocol layer never waits for the client: it sends what
    // the client's socket takes at once and keeps the rest in memory. The
    // engine holds output while it holds its lock, so that a client that does
    // not read cannot stop other sessions.
    virtual void holdOutput(bool /*held*/) {}
    // Sends what the response holds so far, held output and the packet being
    // filled included (RAISERROR ... WITH NOWAIT).
    virtual void flush() {}
};

struct LoginRequest {
    uint32_t tdsVersion = kTds74;   // what the client asked for
    uint32_t packetSize = 4096;
    std::string hostName, user, password, appName, serverName, library, language, database;
    // How the connection is encrypted: the LOGIN7 message inside TLS, and the
    // whole session after it.
    bool loginEncrypted = false;
    bool sessionEncrypted = false;
};

struct RpcParam {
    std::string name;      // "@server", or empty when sent by position
    Value value;           // NULL when sent without a value
    bool output = false;
    bool useDefault = false;  // DEFAULT: the procedure's default for the parameter
};

struct RpcRequest {
    std::string procName;  // by name, or the well-known name of a procedure sent by id (10 -> "sp_executesql")
    std::vector<RpcParam> params;
};

// The rows of a bulk load message (packet type 7) that follows an INSERT
// BULK statement, named and typed as its COLMETADATA gives them.
struct BulkLoadData {
    std::vector<ColumnInfo> columns;
    std::vector<std::vector<Value>> rows;
};

// One logged-in connection.
class SessionHandler {
public:
    virtual ~SessionHandler() = default;
    virtual std::string currentDatabase() const = 0;
    virtual void batch(const std::string& utf8Text, ResultSink& sink) = 0;
    // The transaction descriptor the next request's headers carry (TDS 7.2 on).
    virtual void requestTransaction(uint64_t /*descriptor*/) {}
    virtual void rpc(const RpcRequest& request, ResultSink& sink) = 0;
    virtual void bulkLoad(const BulkLoadData& /*data*/, ResultSink& sink)
    {
        SqlMessage m;
        m.number = 50000;
        m.severity = 16;
        m.text = "sqlsim internal error: this server takes no bulk load";
        sink.message(m, true);
    }
};

struct ServerIdentity {
    std::string name;            // @@SERVERNAME; sent as the server name of INFO/ERROR tokens
    std::string versionText;     // @@VERSION
    uint32_t maxTdsVersion = kTds74;  // a SQL Server 2000 answers kTds71 whatever the client asks
    uint8_t majorVersion = 15, minorVersion = 0;
    uint16_t build = 2000;       // LOGINACK program version
    CollationId collation = 0;   // server default collation
    // TLS: without a certificate the server answers PRELOGIN that it does not
    // support encryption; with one it encrypts at least the login, and the
    // whole session when the client asks or forceEncryption is set.
    std::string certificateFile, keyFile;  // PEM
    bool forceEncryption = false;
};

// A refused login that SQL Server answers with more than one error, in order
// (4060 "Cannot open database ...", then 18456 "Login failed for user ...").
struct LoginRefused : std::exception {
    explicit LoginRefused(std::vector<SqlMessage> m) : messages(std::move(m)) {}
    const char* what() const noexcept override { return messages.empty() ? "" : messages.front().text.c_str(); }
    std::vector<SqlMessage> messages;
};

// The network line between a server and its clients, as a fault slows it:
// every response message waits latency before its first byte is sent, so a
// client sees latency more on each round trip (login steps and attentions
// included); bytesPerSecond (0 = no cap) then paces what is sent.
struct LineSpeed {
    std::chrono::microseconds latency{0};
    uint64_t bytesPerSecond = 0;
};

// One virtual server as the listener sees it.
class ServerEndpoint {
public:
    virtual ~ServerEndpoint() = default;
    virtual ServerIdentity identity() const = 0;
    // Read before each response; login is the connection's login name once
    // its LOGIN7 has arrived, empty before.
    virtual LineSpeed line(const std::string& /*login*/) const { return {}; }
    // Counts responses that waited for the line's latency.
    virtual void lineDelayed(uint64_t /*responses*/) {}
    // Checks the login and opens a session in the requested (or default)
    // database. Throws SqlError when refused (18456 wrong login, 926 suspect
    // database), or LoginRefused for several errors (4060 then 18456). infos receives INFO messages to
    // send after the login's ENVCHANGE tokens (beside 5701, which the protocol
    // layer sends itself).
    virtual std::unique_ptr<SessionHandler> login(const LoginRequest& request,
                                                  std::vector<SqlMessage>& infos) = 0;
};

} // namespace sqlsim
