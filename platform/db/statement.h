#pragma once

// One statement sent to the server and read to its end. Internal to the
// database layer.

#include "../variant.h"
#include "command.h"
#include "odbc_handles.h"

#include <QStringList>

#include <vector>

namespace platform::db {

// A statement's first result set, and the last count of a result without rows.
using StatementResult = BatchResult;

// Runs a batch as runStatement does, keeping every result; a server's error,
// a time-out or a lost connection is the answer's error, with the results
// read before it.
BatchAnswer runBatch(OdbcHandles& handles, int32_t commandTimeout, const QString& text);

// Runs a statement or batch on the connection: every result is read (so an
// error after the first one is not lost), the first result set is kept and
// the statement handle is freed before it returns, leaving the connection
// free. Raises the first error any result reported. commandTimeout is in
// seconds, 0 for no limit. Parameters are bound by position to the "?" markers
// of the text, as Unicode text; an Empty or Null value goes as NULL. When the
// driver reports the connection as lost, the handles are released (the
// connection reads closed) before the error is raised.
StatementResult runStatement(OdbcHandles& handles, int32_t commandTimeout, const QString& text,
                             const std::vector<Parameter>& parameters = {});

// The value of one column of the current row, read with SQLGetData.
Variant readColumnValue(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT sqlType);

} // namespace platform::db
