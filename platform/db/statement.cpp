#include "statement.h"

#include "ado_errors.h"
#include "cancelacion.h"
#include "odbc_diagnostics.h"
#include "odbc_text.h"

#include <algorithm>
#include <string>

namespace platform::db {

namespace {

bool anyConnectionLoss(const std::vector<DiagRecord>& diags)
{
    return std::any_of(diags.begin(), diags.end(), [](const DiagRecord& d) { return isConnectionLoss(d); });
}

// The error of a failed call; lost becomes true when the driver reported the
// connection as lost (SQLSTATE class 08) among its diagnostics.
Error failure(SQLSMALLINT handleType, SQLHANDLE handle, bool& lost)
{
    std::vector<DiagRecord> diags = readDiagnostics(handleType, handle);
    if (anyConnectionLoss(diags))
        lost = true;
    return statementError(diags);
}

QString columnName(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT& sqlType, bool& lost)
{
    OdbcChar name[1024] = {};
    SQLSMALLINT length = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    SQLRETURN rc = odbcDescribeCol(stmt, column, name, SQLSMALLINT(std::size(name)), &length, &sqlType, &size,
                                   &digits, &nullable);
    if (!succeeded(rc))
        throw failure(SQL_HANDLE_STMT, stmt, lost);
    length = std::min<SQLSMALLINT>(std::max<SQLSMALLINT>(length, 0), SQLSMALLINT(std::size(name) - 1));
    return fromOdbc(name, length);
}

// Reads the current result: its rows when it has columns (kept only when
// keepRows), else its count of affected rows.
BatchResult readResult(SQLHSTMT stmt, bool keepRows, bool& lost)
{
    BatchResult result;
    SQLSMALLINT columns = 0;
    if (!succeeded(SQLNumResultCols(stmt, &columns)))
        throw failure(SQL_HANDLE_STMT, stmt, lost);
    if (columns <= 0) {
        SQLLEN count = -1;
        if (succeeded(SQLRowCount(stmt, &count)) && count != -1)
            result.recordsAffected = int32_t(std::clamp<SQLLEN>(count, INT32_MIN, INT32_MAX));
        return result;
    }
    std::vector<SQLSMALLINT> types(size_t(columns), 0);
    result.hasRows = true;
    for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(columns); ++c)
        result.names << columnName(stmt, c, types[c - 1], lost);
    for (;;) {
        SQLRETURN rc = SQLFetch(stmt);
        if (rc == SQL_NO_DATA)
            break;
        if (!succeeded(rc))
            throw failure(SQL_HANDLE_STMT, stmt, lost);
        if (!keepRows)
            continue;
        std::vector<Variant> row;
        row.reserve(size_t(columns));
        for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(columns); ++c)
            row.push_back(readColumnValue(stmt, c, types[c - 1]));
        result.rows.push_back(std::move(row));
    }
    return result;
}

// Parameter buffers stay where they are until the statement has run.
struct BoundParameters {
    std::vector<OdbcString> texts;
    std::vector<SQLLEN> indicators;
};

void bindParameters(SQLHSTMT stmt, const std::vector<Parameter>& parameters, BoundParameters& bound, bool& lost)
{
    bound.texts.resize(parameters.size());
    bound.indicators.resize(parameters.size());
    for (size_t i = 0; i < parameters.size(); ++i) {
        const Parameter& p = parameters[i];
        if (p.Direction != adParamInput)
            throw ado::invalidArgument();
        const bool null = p.Value.isEmpty() || p.Value.isNull();
        QString text = null ? QString() : p.Value.toString();
        bound.texts[i] = toOdbc(text);
        const SQLLEN bytes = SQLLEN(bound.texts[i].size() * sizeof(OdbcChar));
        bound.indicators[i] = null ? SQL_NULL_DATA : bytes;
        // A size shorter than the value would cut it; the value decides then.
        SQLULEN columnSize = SQLULEN(std::max<qsizetype>({qsizetype(p.Size), text.size(), 1}));
        SQLRETURN rc = SQLBindParameter(stmt, SQLUSMALLINT(i + 1), SQL_PARAM_INPUT, kOdbcCText, SQL_WVARCHAR,
                                        columnSize, 0, bound.texts[i].data(), bytes + SQLLEN(sizeof(OdbcChar)),
                                        &bound.indicators[i]);
        if (!succeeded(rc))
            throw failure(SQL_HANDLE_STMT, stmt, lost);
    }
}

bool connectionDead(SQLHDBC dbc)
{
    SQLUINTEGER dead = SQL_CD_FALSE;
    return succeeded(SQLGetConnectAttr(dbc, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr)) && dead == SQL_CD_TRUE;
}

bool mustStop(const std::vector<DiagRecord>& diags)
{
    return diags.empty() || std::any_of(diags.begin(), diags.end(), [](const DiagRecord& d) {
               return isTimeout(d) || isConnectionLoss(d);
           });
}

// One run of the statement, every result read; its handle is freed when it
// returns. Only a failure before the statement reaches the server raises.
BatchAnswer runOnce(OdbcHandles& handles, int32_t commandTimeout, const QString& text,
                    const std::vector<Parameter>& parameters, bool keepAll, bool& lost)
{
    SQLHANDLE raw = SQL_NULL_HANDLE;
    if (!succeeded(SQLAllocHandle(SQL_HANDLE_STMT, handles.dbc.get(), &raw)))
        throw failure(SQL_HANDLE_DBC, handles.dbc.get(), lost);
    StmtHandle stmt(raw);
    const SentenciaEnCurso enCurso(stmt.get());

    SQLULEN timeout = SQLULEN(std::max(commandTimeout, 0));
    if (!succeeded(SQLSetStmtAttr(stmt.get(), SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(timeout), 0)))
        throw failure(SQL_HANDLE_STMT, stmt.get(), lost);

    BoundParameters bound;
    bindParameters(stmt.get(), parameters, bound, lost);

    OdbcString sql = toOdbc(text);
    BatchAnswer answer;
    bool keptRows = false;
    const auto results = [&answer] { return int32_t(answer.results.size()); };
    SQLRETURN rc = odbcExecDirect(stmt.get(), sql);
    // The driver gives nothing after an error that is the batch's first result.
    answer.restUnknown = rc == SQL_ERROR;
    // A batch goes on after most errors: each result is read, and the first
    // error is kept once the last one has been.
    for (int guard = 0; guard < 100000; ++guard) {
        if (rc == SQL_INVALID_HANDLE) {
            if (!answer.error)
                answer.error = Error(errors::kProvider, QStringLiteral("The SQL Server driver lost the statement."))
                                   .afterResults(results());
            break;
        }
        if (rc == SQL_ERROR) {
            std::vector<DiagRecord> diags = readDiagnostics(SQL_HANDLE_STMT, stmt.get());
            if (anyConnectionLoss(diags))
                lost = true;
            if (!answer.error)
                answer.error = statementError(diags).afterResults(results());
            if (mustStop(diags))
                break;
        } else {
            if (rc == SQL_SUCCESS_WITH_INFO && !answer.error) {
                std::vector<DiagRecord> diags = readDiagnostics(SQL_HANDLE_STMT, stmt.get());
                if (anyConnectionLoss(diags))
                    lost = true;
                if (std::any_of(diags.begin(), diags.end(), [](const DiagRecord& d) { return !isInformational(d); }))
                    answer.error = statementError(diags).afterResults(results());
            }
            if (succeeded(rc) || rc == SQL_NO_DATA) {
                try {
                    answer.results.push_back(readResult(stmt.get(), keepAll || !keptRows, lost));
                    keptRows = keptRows || answer.results.back().hasRows;
                } catch (const Error& e) {
                    if (!answer.error)
                        answer.error = e.afterResults(results());
                    if (e.number() == errors::kTimeout || e.number() == errors::kProvider)
                        break;
                }
            }
        }
        rc = SQLMoreResults(stmt.get());
        if (rc == SQL_NO_DATA)
            break;
    }
    // FreeTDS reports a connection lost under a statement as an unknown
    // error; say what happened, as sqloledb does.
    if (answer.error && answer.error->number() != errors::kTimeout && connectionDead(handles.dbc.get()))
        answer.error = Error(errors::kProvider, QString::fromLatin1(kConnectionLost)).afterResults(answer.error->resultsBefore());
    return answer;
}

} // namespace

// A connection the driver reported as lost serves no later statement: it is
// closed, so that its owner sees it closed and opens a new one.
static void releaseWhenLost(OdbcHandles& handles, bool lost)
{
    if (lost || connectionDead(handles.dbc.get()))
        handles.release();
}

StatementResult runStatement(OdbcHandles& handles, int32_t commandTimeout, const QString& text,
                             const std::vector<Parameter>& parameters)
{
    if (!handles.connected)
        throw ado::objectClosed();
    bool lost = false;
    BatchAnswer answer;
    try {
        answer = runOnce(handles, commandTimeout, text, parameters, false, lost);
    } catch (const Error&) {
        releaseWhenLost(handles, lost);
        throw;
    }
    if (answer.error) {
        releaseWhenLost(handles, lost);
        throw *answer.error;
    }
    StatementResult result;
    for (BatchResult& r : answer.results) {
        if (r.hasRows && !result.hasRows) {
            result.hasRows = true;
            result.names = std::move(r.names);
            result.rows = std::move(r.rows);
        } else if (!r.hasRows && r.recordsAffected != -1) {
            result.recordsAffected = r.recordsAffected;
        }
    }
    return result;
}

BatchAnswer runBatch(OdbcHandles& handles, int32_t commandTimeout, const QString& text)
{
    if (!handles.connected)
        throw ado::objectClosed();
    bool lost = false;
    BatchAnswer answer;
    try {
        answer = runOnce(handles, commandTimeout, text, {}, true, lost);
    } catch (const Error& e) {
        answer.error = e.afterResults(0);
    }
    if (answer.error)
        releaseWhenLost(handles, lost);
    return answer;
}

} // namespace platform::db
