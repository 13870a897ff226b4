#pragma once

// A small ODBC client for tests: raw unixODBC with the FreeTDS driver, no DSN.
// Everything the driver reports is kept as it came, so tests can check the
// SQLSTATE, native error number and message a real client would see.

#include <sql.h>
#include <sqlext.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct Column {
    std::string name;
    SQLSMALLINT sqlType = 0;
    bool nullable = false;
};

struct Diag {
    std::string sqlState;
    SQLINTEGER nativeError = 0;
    std::string message;  // as the driver gave it, "[FreeTDS][SQL Server]" prefix included
};

using Row = std::vector<std::optional<std::string>>;

struct ResultSet {
    std::vector<Column> columns;  // empty for a statement that returns no rows
    std::vector<Row> rows;
    SQLLEN rowCount = -1;         // SQLRowCount for this result, -1 when the driver has none
};

struct Result {
    bool ok = false;  // no call returned SQL_ERROR or SQL_INVALID_HANDLE
    // The first result set that has columns, or empty when none has.
    std::vector<Column> columns;
    std::vector<Row> rows;
    // The last row count the driver reported (not -1), or -1.
    SQLLEN rowCount = -1;
    // Every result in order, including those without columns.
    std::vector<ResultSet> sets;
    std::vector<Diag> diags;

    bool hasDiag(SQLINTEGER nativeError) const;
};

// A parameter of callProcedure: input only, sent as nvarchar or int.
// A non-empty name ("@Almacen") is set as SQL_DESC_NAME on the IPD. FreeTDS
// 1.3 accepts it but still sends every RPC parameter unnamed, in bind order,
// so the server binds them by position.
struct ProcParam {
    enum class Kind { Text, Integer };
    std::string name;
    Kind kind = Kind::Text;
    std::optional<std::string> text;
    std::optional<std::int32_t> integer;

    static ProcParam ofText(std::string name, std::optional<std::string> value);
    static ProcParam ofInt(std::string name, std::optional<std::int32_t> value);
};

class OdbcConnection {
public:
    // Never throws for a failed connection: check connected() and diags().
    static OdbcConnection open(const std::string& host, int port, const std::string& user,
                               const std::string& password, const std::string& database,
                               const std::string& tdsVersion = "7.4", int loginTimeoutSeconds = 5);

    OdbcConnection(OdbcConnection&& other) noexcept;
    OdbcConnection& operator=(OdbcConnection&& other) noexcept;
    OdbcConnection(const OdbcConnection&) = delete;
    OdbcConnection& operator=(const OdbcConnection&) = delete;
    ~OdbcConnection();

    bool connected() const { return dbc_ != SQL_NULL_HDBC && connected_; }
    explicit operator bool() const { return connected(); }

    // The diagnostics of the connection attempt. FreeTDS keeps the login's
    // errors (18456 ...) but drops its informational messages (5701 ...).
    const std::vector<Diag>& diags() const { return diags_; }

    Result exec(const std::string& sql);
    Result callProcedure(const std::string& name, const std::vector<ProcParam>& params);
    // The driver's catalog calls: SQLColumns of one table (every column) and SQLGetTypeInfo.
    Result columns(const std::string& table);
    Result typeInfo(SQLSMALLINT sqlType);

    // Applied to every later statement; 0 means no limit.
    void setQueryTimeout(int seconds) { queryTimeout_ = seconds; }

    // SQL_ATTR_AUTOCOMMIT and SQLEndTran: the driver's own transactions
    // (transaction manager requests from TDS 7.2 on). False when the call fails.
    bool setAutocommit(bool on);
    bool endTransaction(bool commit);

    // SQLGetInfo(SQL_SERVER_NAME); empty when the call fails.
    std::string serverName();

    void close();

private:
    OdbcConnection() = default;
    // Runs one call on a new statement and drains its results; a call that
    // answers nothing failed before the statement ran.
    Result statementCall(const std::function<std::optional<SQLRETURN>(SQLHSTMT, Result&)>& call);

    SQLHENV env_ = SQL_NULL_HENV;
    SQLHDBC dbc_ = SQL_NULL_HDBC;
    bool connected_ = false;
    int queryTimeout_ = 0;
    std::vector<Diag> diags_;
};

// The message without its leading bracketed prefixes ("[FreeTDS][SQL Server]").
std::string serverMessage(const Diag& diag);

// One line per diagnostic, for assertion messages: "42S02 208 Invalid object name 'X'."
std::string describe(const std::vector<Diag>& diags);

}  // namespace testsupport
