#include "executor.h"

#include "session.h"
#include "../core/text.h"

#include <cstdio>

namespace sqlsim {

namespace {

// RAISERROR's message with its arguments in place of the printf-like marks
// (%d %i %u %o %x %X %s, with flags, width and precision; %% is a percent).
// A missing argument or a NULL one prints as (null).
std::string formatMessage(const std::string& text, const std::vector<Value>& args)
{
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        size_t j = i + 1;
        std::string mark = "%";
        while (j < text.size() && std::string("-+ 0#").find(text[j]) != std::string::npos) mark += text[j++];
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) mark += text[j++];
        if (j < text.size() && text[j] == '.') {
            mark += text[j++];
            while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) mark += text[j++];
        }
        if (j + 2 < text.size() && text.compare(j, 3, "I64") == 0) j += 3;
        else if (j < text.size() && (text[j] == 'l' || text[j] == 'h')) ++j;
        if (j >= text.size() || std::string("diuoxXs").find(text[j]) == std::string::npos) {
            out += text[i];  // not a mark: kept as written
            continue;
        }
        char kind = text[j];
        i = j;
        const Value* a = next < args.size() ? &args[next] : nullptr;
        ++next;
        char buf[512];
        if (!a || a->isNull()) {
            std::snprintf(buf, sizeof buf, (mark + "s").c_str(), "(null)");
        } else if (kind == 's') {
            std::string s = a->type.isCharacter() ? a->asString() : toSqlText(*a);
            std::snprintf(buf, sizeof buf, (mark + "s").c_str(), s.c_str());
        } else {
            long long n = a->type.isCharacter() ? 0 : convertValue(*a, SqlType::of(TypeKind::BigInt)).asInt64();
            std::snprintf(buf, sizeof buf, (mark + "ll" + kind).c_str(), n);
        }
        out += buf;
    }
    return out;
}

} // namespace

void Executor::runRaiserror(const ast::RaiserrorStatement& st)
{
    Scope empty;
    Value message = eval(*st.message, empty);
    if (!message.isNull() && !message.type.isCharacter())
        throw errors::notSupported("RAISERROR with a message number");
    auto number = [&](const ast::Expr& e) {
        Value v = eval(e, empty);
        return v.isNull() ? int64_t(0) : convertValue(v, SqlType::of(TypeKind::BigInt), 0, m_session.dateFormat).asInt64();
    };
    int64_t severity = number(*st.severity);
    int64_t state = number(*st.state);
    bool withLog = false;
    for (const auto& o : st.options) withLog = withLog || o == "LOG";
    if (severity > 18 && !withLog)
        throw SqlError(2754, "Error severity levels greater than 18 can only be specified by members of the sysadmin role, "
                             "using the WITH LOG option.", 16, 1);
    if (severity >= 20) throw errors::notSupported("RAISERROR with a severity that ends the connection");
    std::vector<Value> args;
    for (const auto& a : st.args) args.push_back(eval(*a, empty));

    SqlMessage m;
    m.number = 50000;
    m.severity = uint8_t(std::max<int64_t>(severity, 0));
    m.state = uint8_t(state < 0 ? 1 : std::min<int64_t>(state, 255));
    m.text = message.isNull() ? "" : formatMessage(message.asString(), args);
    m.line = m_statementLine;
    m.procName = m_runningProcedure;
    // Severity 10 and below is a message the batch goes on after; 11 and
    // above an error that still does not stop the batch.
    const bool isError = severity > 10;
    m_sink.message(m, isError);
    if (isError) {
        m_raisedError = 50000;
        m_sink.done(doneKind(), ResultSink::kDoneError, 0, std::nullopt);
    }
    for (const auto& o : st.options)
        if (o == "NOWAIT") m_sink.flush();
}

} // namespace sqlsim
