#pragma once

// A client that sends a query and then stops reading its results: the FreeTDS
// ODBC driver reads a result's rows only as they are fetched, so what a
// server sends beyond that waits in the socket.

#include <sql.h>
#include <sqlext.h>

#include <string>

namespace testsupport {

class UnreadResult {
public:
    UnreadResult(int port, const std::string& user, const std::string& password, const std::string& database);
    ~UnreadResult();  // closes the connection, rows unread
    UnreadResult(const UnreadResult&) = delete;
    UnreadResult& operator=(const UnreadResult&) = delete;

    bool connected() const { return connected_; }
    // Sends sql and returns once its first result has begun; false on an error.
    bool start(const std::string& sql);

private:
    SQLHENV env_ = SQL_NULL_HENV;
    SQLHDBC dbc_ = SQL_NULL_HDBC;
    SQLHSTMT stmt_ = SQL_NULL_HSTMT;
    bool connected_ = false;
};

} // namespace testsupport
