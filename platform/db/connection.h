#pragma once

#include "../error.h"
#include "../variant.h"
#include "cifrado.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace platform::db {

class Recordset;
struct OdbcHandles;
struct ConnectionSettings;
struct DiagRecord;

// ADO object states.
constexpr int32_t adStateClosed = 0;
constexpr int32_t adStateOpen = 1;
constexpr int32_t adOptionUnspecified = -1;

// One result of a batch: a result set's rows, or a statement's row count.
struct BatchResult {
    bool hasRows = false;  // a result set
    QStringList names;     // its columns
    std::vector<std::vector<Variant>> rows;
    int32_t recordsAffected = -1;  // the count of a result without rows; -1 when none was reported
};

// A batch read to its end: each result in the order the server sent it, and
// its first error. Measured through FreeTDS 1.3 (on 2000 and 2008 R2): an
// error in the middle of a batch comes after the results before it, and with
// XACT_ABORT off the results after it follow; but when the batch's first
// result is an error the driver gives none of the results after it, although
// the server ran those statements: restUnknown says so. With XACT_ABORT on
// nothing runs after an error, so the results before it are all there is.
struct BatchAnswer {
    std::vector<BatchResult> results;  // before and after the error
    std::optional<Error> error;        // its resultsBefore counts the results before it
    bool restUnknown = false;          // the error was the first result: what came after is not known

    bool failed() const { return error.has_value(); }
};

// A connection to one SQL Server, with ADO's semantics over ODBC.
// Called on one thread at a time; statements run one after another.
//
// Failures raise platform::Error:
//   errors::kProvider        Open failed: the server's message for a refused login or a missing
//                            database ("Login failed for user 'x'."), sqloledb's "[DBNETLIB]...SQL
//                            Server does not exist or access denied." for a server that cannot be
//                            reached; never the password or the connection string
//   errors::kTimeout         "Timeout expired": a statement ran past CommandTimeout (the
//                            connection stays usable), or Open past ConnectionTimeout
//   errors::kCommandFailed   the server refused a statement: its message without the driver's
//                            "[...]" prefixes ("Invalid object name 'X'.")
//   errors::kProvider        a statement on a connection the driver reports as lost (SQLSTATE
//                            08xxx, or the connection dead): sqloledb's "[DBNETLIB]...General
//                            network error..."; the connection is then closed (State 0), so
//                            Open, or its owner's new connection, is what serves the next one
//   kObjectClosed / kObjectOpen / kConnectionInvalid / kItemNotFound   ADO's own misuse errors
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    int32_t ConnectionTimeout = 15;  // seconds to connect; 0 = no limit
    int32_t CommandTimeout = 30;     // seconds per statement; 0 = no limit
    QString Provider;                // "sqloledb"; accepted, the driver is always SQL Server's
    // ADO syntax: "Provider=sqloledb;Data Source=...;Initial Catalog=...;User ID=...;Password=...;"
    QString ConnectionString;
    // The central server's connection: its encryption settings are the
    // central ones (cifrado.h), the tills' otherwise.
    bool EsCentral = false;

    // The Properties collection: "Data Source", "Initial Catalog", "User ID",
    // "Password" (names without regard to case). Once open, the dynamic
    // property "Server Name" is the server's own name. Unknown names raise 3265.
    void setProperty(const QString& name, const QString& value);
    QString property(const QString& name) const;

    // Opens with ConnectionString (or the given one) and the properties set.
    // Raises Error with the provider's description when it cannot connect.
    void Open(const QString& connectionString = {}, const QString& userId = {}, const QString& password = {},
              int32_t options = adOptionUnspecified);
    // Runs a statement. The result is the statement's first result set (a
    // closed recordset when it returns none); recordsAffected receives the
    // rows the statement reported as affected (-1 when none).
    std::unique_ptr<Recordset> Execute(const QString& commandText, int32_t* recordsAffected = nullptr,
                                       int32_t options = adOptionUnspecified);
    // Runs a batch and keeps every result. A server's error, a time-out or a
    // lost connection does not raise: it is the answer's error, after the
    // results read before it (a lost connection still closes the connection).
    // Raises only when the connection is not open.
    BatchAnswer ExecuteBatch(const QString& commandText);
    void Close();
    int32_t State() const;
    // The ODBC driver the last Open went through (or tried last, when it
    // failed): on Windows the one chosen for the server (driver_choice.h),
    // elsewhere "FreeTDS". Empty before any Open, or when none was installed.
    QString Driver() const;
    // Whether the open session is encrypted, and its certificate checked.
    EstadoCifrado Cifrado() const;

    // For Recordset and Command of this layer.
    OdbcHandles& handles();

private:
    // One attempt, through the driver chosen for the server (which driver is
    // said in driver); nullptr with the driver's diagnostics when it is refused.
    std::unique_ptr<OdbcHandles> connect(const ConnectionSettings& settings, bool cifrar,
                                         std::vector<DiagRecord>& diags, QString& driver) const;

    std::unique_ptr<OdbcHandles> m_handles;
    EstadoCifrado m_cifrado;
    std::map<QString, QString> m_properties;  // keys lower-cased
    QString m_serverName;
    QString m_driver;
};

} // namespace platform::db

// Execute hands back a Recordset: every caller needs its full type.
#include "recordset.h"
