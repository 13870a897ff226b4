#include "odbc_diagnostics.h"
#include "odbc_text.h"
#include "statement.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cstring>
#include <optional>

namespace platform::db {

namespace {

// SQL Server's time types, which sqlext.h does not name.
constexpr SQLSMALLINT kSsTime2 = -154;

void check(SQLHSTMT stmt, SQLRETURN rc)
{
    if (!succeeded(rc))
        throw statementError(readDiagnostics(SQL_HANDLE_STMT, stmt));
}

template <typename T>
std::optional<T> fixed(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT cType)
{
    T value{};
    SQLLEN indicator = 0;
    check(stmt, SQLGetData(stmt, column, cType, &value, sizeof value, &indicator));
    if (indicator == SQL_NULL_DATA)
        return std::nullopt;
    return value;
}

// Character or binary data of any length, read piece by piece; a text's
// bytes are in the driver's text encoding (odbc_text.h).
std::optional<QByteArray> pieces(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT cType)
{
    const qsizetype terminator = cType == SQL_C_CHAR ? 1 : cType == SQL_C_WCHAR ? qsizetype(sizeof(SQLWCHAR)) : 0;
    QByteArray data;
    char buffer[8192];
    for (;;) {
        SQLLEN indicator = 0;
        SQLRETURN rc = SQLGetData(stmt, column, cType, buffer, sizeof buffer, &indicator);
        if (rc == SQL_NO_DATA)
            return data;
        check(stmt, rc);
        if (indicator == SQL_NULL_DATA)
            return std::nullopt;
        const SQLLEN room = SQLLEN(sizeof buffer) - terminator;
        if (rc == SQL_SUCCESS || (indicator != SQL_NO_TOTAL && indicator <= room)) {
            data.append(buffer, qsizetype(indicator));
            return data;
        }
        // Truncated: the buffer is full, less the terminator of a text. A
        // narrow text may stop short of it, at a whole character.
        data.append(buffer, cType == SQL_C_CHAR ? qsizetype(strnlen(buffer, size_t(room))) : qsizetype(room));
    }
}

Variant dateTime(SQLHSTMT stmt, SQLUSMALLINT column, bool timeOnly)
{
    SQL_TIMESTAMP_STRUCT ts{};
    SQLLEN indicator = 0;
    SQLRETURN rc = SQLGetData(stmt, column, SQL_C_TYPE_TIMESTAMP, &ts, sizeof ts, &indicator);
    check(stmt, rc);
    if (indicator == SQL_NULL_DATA)
        return Variant::null();
    // A time of day alone is VB's day zero with that time.
    QDate date = timeOnly ? QDate(1899, 12, 30) : QDate(ts.year, ts.month, ts.day);
    QTime time(ts.hour, ts.minute, ts.second, int(ts.fraction / 1000000));
    // The server's values carry no time zone. Held as local times they would
    // cost a look at the system's zone for every value, and a time that a
    // change to summer time skips would be moved an hour.
    return Variant(QVariant(QDateTime(date, time, Qt::UTC)));
}

} // namespace

Variant readColumnValue(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT sqlType)
{
    switch (sqlType) {
    case SQL_BIT: {
        auto b = fixed<unsigned char>(stmt, column, SQL_C_BIT);
        return b ? Variant(*b != 0) : Variant::null();
    }
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER: {
        auto i = fixed<SQLINTEGER>(stmt, column, SQL_C_SLONG);
        return i ? Variant(int32_t(*i)) : Variant::null();
    }
    case SQL_BIGINT: {
        auto i = fixed<SQLBIGINT>(stmt, column, SQL_C_SBIGINT);
        return i ? Variant(int64_t(*i)) : Variant::null();
    }
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE: {
        auto d = fixed<SQLDOUBLE>(stmt, column, SQL_C_DOUBLE);
        return d ? Variant(double(*d)) : Variant::null();
    }
    case SQL_TYPE_TIMESTAMP:
    case SQL_TYPE_DATE:
        return dateTime(stmt, column, false);
    case SQL_TYPE_TIME:
    case kSsTime2:
        return dateTime(stmt, column, true);
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY: {
        auto data = pieces(stmt, column, SQL_C_BINARY);
        return data ? Variant(QVariant(*data)) : Variant::null();
    }
    default: {
        // Texts, and decimal and money as their exact digits.
        auto data = pieces(stmt, column, kOdbcCText);
        if (!data)
            return Variant::null();
        return Variant(fromOdbc(reinterpret_cast<const OdbcChar*>(data->constData()),
                                data->size() / qsizetype(sizeof(OdbcChar))));
    }
    }
}

} // namespace platform::db
