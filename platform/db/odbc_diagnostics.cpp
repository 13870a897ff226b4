#include "odbc_diagnostics.h"

namespace platform::db {

namespace {

QString fromDriver(const SQLCHAR* text, SQLSMALLINT length)
{
    auto bytes = reinterpret_cast<const char*>(text);
#ifdef _WIN32
    return QString::fromLocal8Bit(bytes, length);
#else
    return QString::fromUtf8(bytes, length);
#endif
}

// FreeTDS numbers its own messages 20000 to 20999; they are not the server's.
bool isServerMessage(const DiagRecord& d)
{
    return d.nativeError > 0 && (d.nativeError < 20000 || d.nativeError >= 21000);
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
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        std::vector<SQLCHAR> text(1024);
        SQLSMALLINT length = 0;
        SQLRETURN rc = SQLGetDiagRec(handleType, handle, rec, state, &native, text.data(),
                                     SQLSMALLINT(text.size()), &length);
        if (rc == SQL_SUCCESS_WITH_INFO && length >= SQLSMALLINT(text.size())) {
            text.resize(size_t(length) + 1);
            rc = SQLGetDiagRec(handleType, handle, rec, state, &native, text.data(), SQLSMALLINT(text.size()),
                               &length);
        }
        if (!succeeded(rc))
            break;
        length = std::min<SQLSMALLINT>(std::max<SQLSMALLINT>(length, 0), SQLSMALLINT(text.size() - 1));
        out.push_back({QString::fromLatin1(reinterpret_cast<const char*>(state)), int32_t(native),
                       withoutDriverPrefixes(fromDriver(text.data(), length))});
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
    for (const DiagRecord& d : diags)
        if (!isInformational(d) && isServerMessage(d))
            return Error(errors::kCommandFailed, d.message, d.nativeError);
    for (const DiagRecord& d : diags)
        if (!isInformational(d))
            return Error(isConnectionLoss(d) ? errors::kProvider : errors::kCommandFailed, d.message);
    if (!diags.empty())
        return Error(errors::kCommandFailed, diags.front().message);
    return Error(errors::kProvider, QStringLiteral("The SQL Server driver reported a failure without a message."));
}

Error connectionError(const std::vector<DiagRecord>& diags, const QString& dataSource, const QString& password)
{
    for (const DiagRecord& d : diags)
        if (isTimeout(d))
            return Error(errors::kTimeout,
                         QStringLiteral("Timeout expired while connecting to SQL Server '%1'.").arg(dataSource));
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
        if (isConnectionLoss(d) || d.nativeError == 20009 || d.nativeError == 20013)
            return Error(errors::kProvider, QString::fromLatin1(kServerUnreachable));
    for (const DiagRecord& d : diags)
        if (!isInformational(d))
            return Error(errors::kProvider, masked(QStringLiteral("Cannot connect to SQL Server '%1': %2")
                                                       .arg(dataSource, d.message),
                                                   password));
    return Error(errors::kProvider, QStringLiteral("Cannot connect to SQL Server '%1'.").arg(dataSource));
}

} // namespace platform::db
