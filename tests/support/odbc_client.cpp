#include "support/odbc_client.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace testsupport {

namespace {

bool succeeded(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// Appends every diagnostic record of the handle. Records are replaced by the
// next call on the same handle, so this runs after each call.
void collectDiags(SQLSMALLINT type, SQLHANDLE handle, std::vector<Diag>& out,
                  bool skipTruncation = false) {
    for (SQLSMALLINT rec = 1;; ++rec) {
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        std::vector<SQLCHAR> text(1024);
        SQLSMALLINT textLen = 0;
        SQLRETURN rc = SQLGetDiagRec(type, handle, rec, state, &native, text.data(),
                                     static_cast<SQLSMALLINT>(text.size()), &textLen);
        if (rc == SQL_SUCCESS_WITH_INFO && textLen >= static_cast<SQLSMALLINT>(text.size())) {
            text.resize(std::min<std::size_t>(static_cast<std::size_t>(textLen) + 1, 32767));
            rc = SQLGetDiagRec(type, handle, rec, state, &native, text.data(),
                               static_cast<SQLSMALLINT>(text.size()), &textLen);
        }
        if (!succeeded(rc))
            return;
        Diag diag;
        diag.sqlState = reinterpret_cast<const char*>(state);
        diag.nativeError = native;
        diag.message.assign(reinterpret_cast<const char*>(text.data()),
                            std::min<std::size_t>(static_cast<std::size_t>(std::max<SQLSMALLINT>(textLen, 0)),
                                                  text.size() - 1));
        if (skipTruncation && diag.sqlState == "01004")
            continue;
        out.push_back(std::move(diag));
    }
}

class Statement {
public:
    explicit Statement(SQLHDBC dbc) { rc_ = SQLAllocHandle(SQL_HANDLE_STMT, dbc, &handle_); }
    ~Statement() {
        if (handle_ != SQL_NULL_HSTMT)
            SQLFreeHandle(SQL_HANDLE_STMT, handle_);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool allocated() const { return succeeded(rc_); }
    SQLHSTMT get() const { return handle_; }

private:
    SQLHSTMT handle_ = SQL_NULL_HSTMT;
    SQLRETURN rc_ = SQL_ERROR;
};

// Reads one value as text. The buffer is fetched in pieces; the 01004
// (right truncation) records those pieces cause are the helper's own doing
// and are not reported.
std::optional<std::string> fetchValue(SQLHSTMT stmt, SQLUSMALLINT column, Result& result) {
    std::string value;
    char buffer[4096];
    for (;;) {
        SQLLEN indicator = 0;
        SQLRETURN rc = SQLGetData(stmt, column, SQL_C_CHAR, buffer, sizeof buffer, &indicator);
        if (rc == SQL_NO_DATA)
            return value;
        collectDiags(SQL_HANDLE_STMT, stmt, result.diags, true);
        if (!succeeded(rc)) {
            result.ok = false;
            return std::nullopt;
        }
        if (indicator == SQL_NULL_DATA)
            return std::nullopt;
        bool truncated = indicator == SQL_NO_TOTAL || indicator >= static_cast<SQLLEN>(sizeof buffer);
        if (!truncated) {
            value.append(buffer, static_cast<std::size_t>(indicator));
            return value;
        }
        value.append(buffer, sizeof buffer - 1);
    }
}

void readResultSet(SQLHSTMT stmt, Result& result) {
    ResultSet set;
    SQLSMALLINT columnCount = 0;
    SQLRETURN rc = SQLNumResultCols(stmt, &columnCount);
    collectDiags(SQL_HANDLE_STMT, stmt, result.diags);
    if (!succeeded(rc)) {
        result.ok = false;
        columnCount = 0;
    }
    for (SQLUSMALLINT i = 1; i <= static_cast<SQLUSMALLINT>(columnCount); ++i) {
        SQLCHAR name[1024] = {};
        SQLSMALLINT nameLen = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        rc = SQLDescribeCol(stmt, i, name, sizeof name, &nameLen, &type, &size, &digits, &nullable);
        collectDiags(SQL_HANDLE_STMT, stmt, result.diags);
        if (!succeeded(rc))
            result.ok = false;
        set.columns.push_back({reinterpret_cast<const char*>(name), type, nullable == SQL_NULLABLE});
    }
    if (columnCount > 0) {
        for (;;) {
            rc = SQLFetch(stmt);
            if (rc == SQL_NO_DATA)
                break;
            collectDiags(SQL_HANDLE_STMT, stmt, result.diags);
            if (!succeeded(rc)) {
                result.ok = false;
                break;
            }
            Row row;
            for (SQLUSMALLINT i = 1; i <= static_cast<SQLUSMALLINT>(columnCount); ++i)
                row.push_back(fetchValue(stmt, i, result));
            set.rows.push_back(std::move(row));
        }
    }
    SQLLEN count = -1;
    if (succeeded(SQLRowCount(stmt, &count)))
        set.rowCount = count;
    if (set.rowCount != -1)
        result.rowCount = set.rowCount;
    if (result.columns.empty() && !set.columns.empty()) {
        result.columns = set.columns;
        result.rows = set.rows;
    }
    result.sets.push_back(std::move(set));
}

bool isConnectionLoss(const std::vector<Diag>& diags, std::size_t from) {
    for (std::size_t i = from; i < diags.size(); ++i)
        if (diags[i].sqlState.rfind("08", 0) == 0)
            return true;
    return false;
}

// Walks every result of an executed statement. A batch goes on after most
// errors, so an SQL_ERROR result is recorded and the next one is read.
void drainResults(SQLHSTMT stmt, SQLRETURN executeRc, Result& result) {
    std::size_t before = result.diags.size();
    collectDiags(SQL_HANDLE_STMT, stmt, result.diags);
    if (executeRc == SQL_INVALID_HANDLE) {
        result.ok = false;
        return;
    }
    if (succeeded(executeRc)) {
        readResultSet(stmt, result);
    } else if (executeRc == SQL_NO_DATA) {
        ResultSet set;
        SQLLEN count = -1;
        if (succeeded(SQLRowCount(stmt, &count)))
            set.rowCount = count;
        if (set.rowCount != -1)
            result.rowCount = set.rowCount;
        result.sets.push_back(std::move(set));
    } else {
        result.ok = false;
        if (result.diags.size() == before || isConnectionLoss(result.diags, before))
            return;
    }

    for (int guard = 0; guard < 100000; ++guard) {
        before = result.diags.size();
        SQLRETURN rc = SQLMoreResults(stmt);
        if (rc == SQL_NO_DATA)
            return;
        collectDiags(SQL_HANDLE_STMT, stmt, result.diags);
        if (succeeded(rc)) {
            readResultSet(stmt, result);
            continue;
        }
        result.ok = false;
        // Without a new record the driver has nothing more to say; stop
        // rather than spin.
        if (rc == SQL_INVALID_HANDLE || result.diags.size() == before || isConnectionLoss(result.diags, before))
            return;
    }
}

void applyQueryTimeout(SQLHSTMT stmt, int seconds, Result& result) {
    if (seconds <= 0)
        return;
    SQLRETURN rc = SQLSetStmtAttr(stmt, SQL_ATTR_QUERY_TIMEOUT,
                                  reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(seconds)), 0);
    collectDiags(SQL_HANDLE_STMT, stmt, result.diags);
    if (!succeeded(rc))
        result.ok = false;
}

// Connection string values with a separator or brace must be braced, with
// '}' doubled.
std::string attribute(const std::string& key, const std::string& value) {
    bool needsBraces = value.find_first_of(";{}") != std::string::npos ||
                       (!value.empty() && (value.front() == ' ' || value.back() == ' '));
    if (!needsBraces)
        return key + "=" + value + ";";
    std::string braced = "{";
    for (char c : value) {
        braced += c;
        if (c == '}')
            braced += '}';
    }
    return key + "=" + braced + "};";
}

std::size_t utf8Length(const std::string& text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

bool Result::hasDiag(SQLINTEGER nativeError) const {
    return std::any_of(diags.begin(), diags.end(), [&](const Diag& d) { return d.nativeError == nativeError; });
}

ProcParam ProcParam::ofText(std::string name, std::optional<std::string> value) {
    ProcParam p;
    p.name = std::move(name);
    p.kind = Kind::Text;
    p.text = std::move(value);
    return p;
}

ProcParam ProcParam::ofInt(std::string name, std::optional<std::int32_t> value) {
    ProcParam p;
    p.name = std::move(name);
    p.kind = Kind::Integer;
    p.integer = value;
    return p;
}

OdbcConnection OdbcConnection::open(const std::string& host, int port, const std::string& user,
                                    const std::string& password, const std::string& database,
                                    const std::string& tdsVersion, int loginTimeoutSeconds) {
    OdbcConnection c;
    if (!succeeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &c.env_))) {
        c.env_ = SQL_NULL_HENV;
        c.diags_.push_back({"HY001", 0, "SQLAllocHandle(SQL_HANDLE_ENV) failed"});
        return c;
    }
    SQLSetEnvAttr(c.env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!succeeded(SQLAllocHandle(SQL_HANDLE_DBC, c.env_, &c.dbc_))) {
        collectDiags(SQL_HANDLE_ENV, c.env_, c.diags_);
        c.dbc_ = SQL_NULL_HDBC;
        return c;
    }
    SQLSetConnectAttr(c.dbc_, SQL_ATTR_LOGIN_TIMEOUT,
                      reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(std::max(loginTimeoutSeconds, 0))), 0);

    std::string connection = std::string("DRIVER=") + FREETDS_ODBC_DRIVER + ";" + attribute("SERVER", host) +
                             "PORT=" + std::to_string(port) + ";" + attribute("UID", user) +
                             attribute("PWD", password) + attribute("DATABASE", database) +
                             attribute("TDS_Version", tdsVersion) + "ClientCharset=UTF-8";
    SQLCHAR out[1024];
    SQLSMALLINT outLen = 0;
    SQLRETURN rc = SQLDriverConnect(c.dbc_, nullptr, reinterpret_cast<SQLCHAR*>(connection.data()), SQL_NTS, out,
                                    sizeof out, &outLen, SQL_DRIVER_NOPROMPT);
    collectDiags(SQL_HANDLE_DBC, c.dbc_, c.diags_);
    c.connected_ = succeeded(rc);
    return c;
}

OdbcConnection::OdbcConnection(OdbcConnection&& other) noexcept
    : env_(std::exchange(other.env_, SQLHENV{})),
      dbc_(std::exchange(other.dbc_, SQLHDBC{})),
      connected_(std::exchange(other.connected_, false)),
      queryTimeout_(other.queryTimeout_),
      diags_(std::move(other.diags_)) {}

OdbcConnection& OdbcConnection::operator=(OdbcConnection&& other) noexcept {
    if (this != &other) {
        close();
        env_ = std::exchange(other.env_, SQLHENV{});
        dbc_ = std::exchange(other.dbc_, SQLHDBC{});
        connected_ = std::exchange(other.connected_, false);
        queryTimeout_ = other.queryTimeout_;
        diags_ = std::move(other.diags_);
    }
    return *this;
}

OdbcConnection::~OdbcConnection() { close(); }

void OdbcConnection::close() {
    if (dbc_ != SQL_NULL_HDBC) {
        if (connected_)
            SQLDisconnect(dbc_);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
        dbc_ = SQL_NULL_HDBC;
    }
    if (env_ != SQL_NULL_HENV) {
        SQLFreeHandle(SQL_HANDLE_ENV, env_);
        env_ = SQL_NULL_HENV;
    }
    connected_ = false;
}

bool OdbcConnection::setAutocommit(bool on) {
    if (!connected())
        return false;
    SQLPOINTER value = reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF));
    return SQL_SUCCEEDED(SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, value, SQL_IS_UINTEGER));
}

bool OdbcConnection::endTransaction(bool commit) {
    if (!connected())
        return false;
    return SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, dbc_, commit ? SQL_COMMIT : SQL_ROLLBACK));
}

Result OdbcConnection::exec(const std::string& sql) {
    return statementCall([&](SQLHSTMT stmt, Result&) -> std::optional<SQLRETURN> {
        std::string text = sql;
        return SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(text.data()), static_cast<SQLINTEGER>(text.size()));
    });
}

Result OdbcConnection::callProcedure(const std::string& name, const std::vector<ProcParam>& params) {
    // Bound buffers must stay where they are until the statement has run.
    std::vector<std::string> texts(params.size());
    std::vector<SQLINTEGER> integers(params.size(), 0);
    std::vector<SQLLEN> indicators(params.size(), 0);
    return statementCall([&](SQLHSTMT stmt, Result& result) -> std::optional<SQLRETURN> {
        bool anyNamed = false;
        for (std::size_t i = 0; i < params.size(); ++i) {
            const ProcParam& p = params[i];
            auto number = static_cast<SQLUSMALLINT>(i + 1);
            SQLRETURN rc;
            if (p.kind == ProcParam::Kind::Text) {
                texts[i] = p.text.value_or("");
                indicators[i] = p.text ? static_cast<SQLLEN>(texts[i].size()) : SQL_NULL_DATA;
                rc = SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_WVARCHAR,
                                      std::max<SQLULEN>(1, utf8Length(texts[i])), 0, texts[i].data(),
                                      static_cast<SQLLEN>(texts[i].size() + 1), &indicators[i]);
            } else {
                integers[i] = p.integer.value_or(0);
                indicators[i] = p.integer ? 0 : SQL_NULL_DATA;
                rc = SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &integers[i],
                                      0, &indicators[i]);
            }
            collectDiags(SQL_HANDLE_STMT, stmt, result.diags);
            if (!succeeded(rc)) {
                return std::nullopt;
            }
            anyNamed = anyNamed || !p.name.empty();
        }

        if (anyNamed) {
            SQLHDESC ipd = SQL_NULL_HDESC;
            SQLRETURN rc = SQLGetStmtAttr(stmt, SQL_ATTR_IMP_PARAM_DESC, &ipd, 0, nullptr);
            collectDiags(SQL_HANDLE_STMT, stmt, result.diags);
            if (!succeeded(rc)) {
                return std::nullopt;
            }
            for (std::size_t i = 0; i < params.size(); ++i) {
                if (params[i].name.empty())
                    continue;
                auto number = static_cast<SQLSMALLINT>(i + 1);
                std::string paramName = params[i].name;
                rc = SQLSetDescField(ipd, number, SQL_DESC_NAME, paramName.data(), SQL_NTS);
                if (succeeded(rc))
                    rc = SQLSetDescField(ipd, number, SQL_DESC_UNNAMED, reinterpret_cast<SQLPOINTER>(SQL_NAMED), 0);
                collectDiags(SQL_HANDLE_DESC, ipd, result.diags);
                if (!succeeded(rc)) {
                    return std::nullopt;
                }
            }
        }

        std::string call = "{call " + name;
        if (!params.empty()) {
            call += "(";
            for (std::size_t i = 0; i < params.size(); ++i)
                call += i == 0 ? "?" : ",?";
            call += ")";
        }
        call += "}";
        return SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(call.data()), static_cast<SQLINTEGER>(call.size()));
    });
}

Result OdbcConnection::columns(const std::string& table) {
    return statementCall([&](SQLHSTMT stmt, Result&) -> std::optional<SQLRETURN> {
        std::string name = table;
        return SQLColumns(stmt, nullptr, 0, nullptr, 0, reinterpret_cast<SQLCHAR*>(name.data()),
                          static_cast<SQLSMALLINT>(name.size()), nullptr, 0);
    });
}

Result OdbcConnection::typeInfo(SQLSMALLINT sqlType) {
    return statementCall(
        [&](SQLHSTMT stmt, Result&) -> std::optional<SQLRETURN> { return SQLGetTypeInfo(stmt, sqlType); });
}

Result OdbcConnection::statementCall(const std::function<std::optional<SQLRETURN>(SQLHSTMT, Result&)>& call) {
    Result result;
    if (!connected()) {
        result.diags.push_back({"08003", 0, "not connected"});
        return result;
    }
    Statement stmt(dbc_);
    if (!stmt.allocated()) {
        collectDiags(SQL_HANDLE_DBC, dbc_, result.diags);
        return result;
    }
    result.ok = true;
    applyQueryTimeout(stmt.get(), queryTimeout_, result);
    std::optional<SQLRETURN> rc = call(stmt.get(), result);
    if (!rc) {
        result.ok = false;  // a step before the statement ran failed; its diagnostics are kept
        return result;
    }
    drainResults(stmt.get(), *rc, result);
    return result;
}

std::string OdbcConnection::serverName() {
    if (!connected())
        return {};
    SQLCHAR buffer[512] = {};
    SQLSMALLINT length = 0;
    if (!succeeded(SQLGetInfo(dbc_, SQL_SERVER_NAME, buffer, sizeof buffer, &length)))
        return {};
    return reinterpret_cast<const char*>(buffer);
}

std::string serverMessage(const Diag& diag) {
    std::string_view text = diag.message;
    while (!text.empty() && text.front() == '[') {
        std::size_t end = text.find(']');
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return std::string(text);
}

std::string describe(const std::vector<Diag>& diags) {
    std::string out;
    for (const Diag& d : diags)
        out += d.sqlState + " " + std::to_string(d.nativeError) + " " + d.message + "\n";
    return out;
}

}  // namespace testsupport
