#pragma once

// Turns what the ODBC driver reports into platform::Error, as ADO with the
// sqloledb provider would report it. Internal to the database layer.
//
// Numbers:
//   errors::kCommandFailed (-2147217900, 0x80040E14)  the server refused a statement;
//       the description is the server's message ("Invalid object name 'X'.")
//   errors::kTimeout (-2147217871, 0x80040E31)        a statement or a login ran past its
//       time-out (SQLSTATE HYT00/HYT01); "Timeout expired"
//   errors::kProvider (-2147467259, 0x80004005)        a connection could not be opened,
//       or was lost; the description names what failed, never the password or the
//       connection string. Those without a server's message use sqloledb's texts.

#include "../error.h"
#include "odbc_handles.h"

#include <QString>

#include <vector>

namespace platform::db {

struct DiagRecord {
    QString sqlState;
    int32_t nativeError = 0;
    QString message;  // without the driver's "[FreeTDS][SQL Server]" prefixes
};

std::vector<DiagRecord> readDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle);

// "[FreeTDS][SQL Server]Invalid object name 'X'." -> "Invalid object name 'X'."
QString withoutDriverPrefixes(const QString& message);

bool isInformational(const DiagRecord& d);  // SQLSTATE class 01: a warning or a PRINT
bool isTimeout(const DiagRecord& d);
bool isConnectionLoss(const DiagRecord& d);  // SQLSTATE class 08

// The error of a failed statement; diags may hold informational records too.
Error statementError(const std::vector<DiagRecord>& diags);

// The error of a failed connection attempt to dataSource. The password is
// masked wherever a driver's own text repeats it.
Error connectionError(const std::vector<DiagRecord>& diags, const QString& dataSource, const QString& password);

// A connection attempt refused without a word from the server, and not for a
// server that cannot be reached or a time-out: with FreeTDS, what an
// encryption the server cannot give, or a certificate that fails the check,
// ends in.
bool refusedWithoutReason(const std::vector<DiagRecord>& diags);

// What sqloledb says for a server it cannot reach, and for a connection lost.
inline const char* kServerUnreachable =
    "[DBNETLIB][ConnectionOpen (Connect()).]SQL Server does not exist or access denied.";
inline const char* kConnectionLost =
    "[DBNETLIB][ConnectionRead (recv()).]General network error. Check your network documentation.";

} // namespace platform::db
