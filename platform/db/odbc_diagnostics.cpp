#include "odbc_diagnostics.h"

#include "cancelacion.h"
#include "odbc_text.h"

#include <algorithm>

namespace platform::db {

namespace {

// What the drivers say of themselves, as against what the server says:
//   FreeTDS numbers its own messages 20000 to 20999 (20009: no server there,
//   20013: unknown host), under SQLSTATEs of any class.
//   Microsoft's drivers ("SQL Server", Native Client 11, ODBC Driver 17 and 18)
//   give their network layer's failures SQLSTATE 08001 or 08S01 with the system's
//   error as the native number: 17 ("SQL Server does not exist or access denied",
//   "SQL Server"), 2 and 53 (named pipes), 10054, 10060, 10061 and 11001 (TCP),
//   258 (a wait that ran out), and a negative number for a TLS failure.
//   08004 is the server's refusal of a connection, with the server's number.
bool isFreeTdsMessage(const DiagRecord& d) { return d.nativeError >= 20000 && d.nativeError < 21000; }

bool isDriverNetworkFailure(const DiagRecord& d)
{
    return d.sqlState.startsWith(QLatin1String("08")) && d.sqlState != QLatin1String("08004");
}

bool isServerMessage(const DiagRecord& d)
{
    return d.nativeError > 0 && !isFreeTdsMessage(d) && !isDriverNetworkFailure(d) && !isTimeout(d) &&
           !d.sqlState.startsWith(QLatin1String("IM"));
}

// Microsoft's drivers report a login past its time as HYT00 with, beside it
// or alone, the network layer's 258.
bool isConnectTimeout(const DiagRecord& d)
{
    return isTimeout(d) || (isDriverNetworkFailure(d) && d.nativeError == 258);
}

// No server answers at that address: FreeTDS's 20009 and 20013, or any
// network failure of Microsoft's drivers but a TLS one (whose text says more).
bool isServerUnreachable(const DiagRecord& d)
{
    if (d.nativeError == 20009 || d.nativeError == 20013)
        return true;
    return isDriverNetworkFailure(d) && d.nativeError >= 0;
}

QString masked(QString text, const QString& password)
{
    if (!password.isEmpty())
        text.replace(password, QStringLiteral("***"));
    return text;
}

} // namespace

std::vector<DiagRecord> readDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle)
{
    std::vector<DiagRecord> out;
    if (!handle)
        return out;
    for (SQLSMALLINT rec = 1;; ++rec) {
        OdbcChar state[6] = {};
        SQLINTEGER native = 0;
        std::vector<OdbcChar> text(1024);
        SQLSMALLINT length = 0;
        SQLRETURN rc = odbcGetDiagRec(handleType, handle, rec, state, &native, text.data(),
                                      SQLSMALLINT(text.size()), &length);
        if (rc == SQL_SUCCESS_WITH_INFO && length >= SQLSMALLINT(text.size())) {
            text.resize(size_t(length) + 1);
            rc = odbcGetDiagRec(handleType, handle, rec, state, &native, text.data(), SQLSMALLINT(text.size()),
                                &length);
        }
        if (!succeeded(rc))
            break;
        length = std::min<SQLSMALLINT>(std::max<SQLSMALLINT>(length, 0), SQLSMALLINT(text.size() - 1));
        const qsizetype stateLength = std::find(state, state + 5, OdbcChar(0)) - state;
        out.push_back({fromOdbc(state, stateLength), int32_t(native), withoutDriverPrefixes(fromOdbc(text.data(), length))});
    }
    return out;
}

QString withoutDriverPrefixes(const QString& message)
{
    qsizetype start = 0;
    while (start < message.size() && message.at(start) == QLatin1Char('[')) {
        qsizetype close = message.indexOf(QLatin1Char(']'), start);
        if (close < 0)
            break;
        start = close + 1;
    }
    return message.mid(start).trimmed();
}

bool isInformational(const DiagRecord& d) { return d.sqlState.startsWith(QLatin1String("01")); }

bool isTimeout(const DiagRecord& d)
{
    return d.sqlState == QLatin1String("HYT00") || d.sqlState == QLatin1String("HYT01");
}

bool isConnectionLoss(const DiagRecord& d) { return d.sqlState.startsWith(QLatin1String("08")); }

Error statementError(const std::vector<DiagRecord>& diags)
{
    for (const DiagRecord& d : diags)
        if (isTimeout(d))
            return Error(errors::kTimeout, QStringLiteral("Timeout expired"));
    // A statement the run stopped (SQLCancel).
    for (const DiagRecord& d : diags)
        if (d.sqlState == QLatin1String("HY008"))
            return Error(errors::kCommandFailed, textoSentenciaCancelada());
    for (const DiagRecord& d : diags)
        if (!isInformational(d) && isServerMessage(d))
            return Error(errors::kCommandFailed, d.message, d.nativeError);
    for (const DiagRecord& d : diags)
        if (!isInformational(d))
            return Error(isConnectionLoss(d) ? errors::kProvider : errors::kCommandFailed, d.message);
    if (!diags.empty())
        return Error(errors::kCommandFailed, diags.front().message);
    return Error(errors::kProvider, QStringLiteral("El controlador de SQL Server ha informado de un fallo sin mensaje."));
}

bool refusedWithoutReason(const std::vector<DiagRecord>& diags)
{
    bool refused = false;
    for (const DiagRecord& d : diags) {
        if (isConnectTimeout(d) || d.nativeError == 20009 || d.nativeError == 20013 ||
            (!isInformational(d) && isServerMessage(d)))
            return false;
        // A Windows driver names the certificate it could not trust: never a reason to go without encryption.
        if (d.message.contains(QLatin1String("certific"), Qt::CaseInsensitive))
            return false;
        // FreeTDS's bare "Adaptive Server connection failed"; a Windows driver says encryption is not supported.
        refused = refused || d.nativeError == 20002 || d.message.contains(QLatin1String("encrypt"), Qt::CaseInsensitive) ||
                  d.message.contains(QLatin1String("cifrado"), Qt::CaseInsensitive);
    }
    return refused;
}

Error connectionError(const std::vector<DiagRecord>& diags, const QString& dataSource, const QString& password)
{
    for (const DiagRecord& d : diags)
        if (isConnectTimeout(d))
            return Error(errors::kTimeout,
                         QStringLiteral("Tiempo de espera agotado al conectar con SQL Server '%1'.").arg(dataSource));
    // A refused login or a missing database: the server's own words, which
    // never hold the password. SQL Server follows the reason (4060 for a
    // missing database) with a plain 18456, which says less.
    for (const DiagRecord& d : diags)
        if (!isInformational(d) && isServerMessage(d) && d.nativeError != 18456)
            return Error(errors::kProvider, d.message);
    for (const DiagRecord& d : diags)
        if (!isInformational(d) && isServerMessage(d))
            return Error(errors::kProvider, d.message);
    for (const DiagRecord& d : diags)
        if (isServerUnreachable(d))
            return Error(errors::kProvider, QString::fromLatin1(kServerUnreachable));
    for (const DiagRecord& d : diags)
        if (!isInformational(d))
            return Error(errors::kProvider, masked(QStringLiteral("No se puede conectar con SQL Server '%1': %2")
                                                       .arg(dataSource, d.message),
                                                   password));
    return Error(errors::kProvider, QStringLiteral("No se puede conectar con SQL Server '%1'.").arg(dataSource));
}

} // namespace platform::db
