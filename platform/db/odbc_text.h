#pragma once

// Text across the ODBC calls. On Windows the wide (W) calls carry UTF-16, so
// names and data outside the ANSI code page survive the driver manager; on
// Linux the narrow calls carry UTF-8, which FreeTDS is told to use
// (ClientCharset=UTF-8). Lengths are in characters of OdbcChar unless a call
// says bytes. Internal to the database layer.

#include "odbc_handles.h"

#include "../ocultar.h"

#include <QString>

#include <iterator>
#include <string>

namespace platform::db {

#ifdef _WIN32
using OdbcChar = SQLWCHAR;
constexpr SQLSMALLINT kOdbcCText = SQL_C_WCHAR;
#else
using OdbcChar = SQLCHAR;
constexpr SQLSMALLINT kOdbcCText = SQL_C_CHAR;
#endif
using OdbcString = std::basic_string<OdbcChar>;

inline OdbcString toOdbc(const QString& text)
{
#ifdef _WIN32
    static_assert(sizeof(OdbcChar) == sizeof(char16_t));
    return OdbcString(reinterpret_cast<const OdbcChar*>(text.utf16()), size_t(text.size()));
#else
    const QByteArray utf8 = text.toUtf8();
    return OdbcString(reinterpret_cast<const OdbcChar*>(utf8.constData()), size_t(utf8.size()));
#endif
}

inline QString fromOdbc(const OdbcChar* text, qsizetype length)
{
#ifdef _WIN32
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(text), length);
#else
    return QString::fromUtf8(reinterpret_cast<const char*>(text), length);
#endif
}

// Overwrites a buffer that held a secret before its memory is given back.
template <typename Char>
void wipe(std::basic_string<Char>& s)
{
    volatile Char* p = s.data();
    for (size_t i = 0; i < s.size(); ++i)
        p[i] = 0;
    s.clear();
}
inline void wipe(QString& s) { ocultar::borrar(s); }

// The connection string always goes through the wide call: on Linux the
// narrow one has FreeTDS read it as Latin-1 before it has read the
// ClientCharset it holds, so a login, password or name outside ASCII would
// not arrive as typed.
using OdbcWideString = std::basic_string<SQLWCHAR>;
inline OdbcWideString toOdbcWide(const QString& text)
{
    static_assert(sizeof(SQLWCHAR) == sizeof(char16_t));
    return OdbcWideString(reinterpret_cast<const SQLWCHAR*>(text.utf16()), size_t(text.size()));
}

// Each call in its wide form on Windows, its narrow one elsewhere.
#ifdef _WIN32
#define SOPORTE_ODBC(call) call##W
#else
#define SOPORTE_ODBC(call) call
#endif
inline SQLRETURN odbcDriverConnect(SQLHDBC dbc, OdbcWideString& text)
{
    return SQLDriverConnectW(dbc, nullptr, text.data(), SQLSMALLINT(text.size()), nullptr, 0, nullptr,
                             SQL_DRIVER_NOPROMPT);
}
inline SQLRETURN odbcExecDirect(SQLHSTMT stmt, OdbcString& text)
{
    return SOPORTE_ODBC(SQLExecDirect)(stmt, text.data(), SQLINTEGER(text.size()));
}
inline SQLRETURN odbcGetDiagRec(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT rec, OdbcChar* state,
                                SQLINTEGER* native, OdbcChar* text, SQLSMALLINT chars, SQLSMALLINT* length)
{
    return SOPORTE_ODBC(SQLGetDiagRec)(type, handle, rec, state, native, text, chars, length);
}
inline SQLRETURN odbcDescribeCol(SQLHSTMT stmt, SQLUSMALLINT column, OdbcChar* name, SQLSMALLINT chars,
                                 SQLSMALLINT* length, SQLSMALLINT* type, SQLULEN* size, SQLSMALLINT* digits,
                                 SQLSMALLINT* nullable)
{
    return SOPORTE_ODBC(SQLDescribeCol)(stmt, column, name, chars, length, type, size, digits, nullable);
}
// Buffer and length in bytes, as the call takes them.
inline SQLRETURN odbcGetInfo(SQLHDBC dbc, SQLUSMALLINT what, OdbcChar* value, SQLSMALLINT bytes, SQLSMALLINT* length)
{
    return SOPORTE_ODBC(SQLGetInfo)(dbc, what, value, bytes, length);
}
inline SQLRETURN odbcDrivers(SQLHENV env, SQLUSMALLINT direction, OdbcChar* name, SQLSMALLINT chars,
                             SQLSMALLINT* length)
{
    OdbcChar attributes[1024];
    SQLSMALLINT attributesLength = 0;
    return SOPORTE_ODBC(SQLDrivers)(env, direction, name, chars, length, attributes, SQLSMALLINT(std::size(attributes)),
                                    &attributesLength);
}
#undef SOPORTE_ODBC

} // namespace platform::db
