#include "unread_result.h"

namespace testsupport {

UnreadResult::UnreadResult(int port, const std::string& user, const std::string& password, const std::string& database)
{
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_);
    SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_);
    std::string connection = std::string("DRIVER=") + FREETDS_ODBC_DRIVER + ";SERVER=127.0.0.1;PORT=" +
                             std::to_string(port) + ";UID=" + user + ";PWD=" + password + ";DATABASE=" + database +
                             ";TDS_Version=7.4;ClientCharset=UTF-8";
    SQLRETURN rc = SQLDriverConnect(dbc_, nullptr, reinterpret_cast<SQLCHAR*>(connection.data()), SQL_NTS, nullptr, 0,
                                    nullptr, SQL_DRIVER_NOPROMPT);
    connected_ = SQL_SUCCEEDED(rc);
}

UnreadResult::~UnreadResult()
{
    // Dropping the connection without a cancel: the server finds the socket gone.
    if (stmt_ != SQL_NULL_HSTMT) SQLFreeHandle(SQL_HANDLE_STMT, stmt_);
    if (connected_) SQLDisconnect(dbc_);
    if (dbc_ != SQL_NULL_HDBC) SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    if (env_ != SQL_NULL_HENV) SQLFreeHandle(SQL_HANDLE_ENV, env_);
}

bool UnreadResult::start(const std::string& sql)
{
    if (!connected_ || !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &stmt_))) return false;
    std::string text = sql;
    return SQL_SUCCEEDED(SQLExecDirect(stmt_, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS));
}

} // namespace testsupport
