#include "executor.h"

#include "server.h"
#include "session.h"
#include "../core/text.h"

#include <algorithm>

namespace sqlsim {

namespace {

SqlError incorrectDbcc()
{
    return SqlError(2526, "Incorrect DBCC statement. Check the documentation for the correct DBCC syntax and options.", 16, 1);
}

std::string shown(const std::optional<int64_t>& v) { return v ? std::to_string(*v) : "NULL"; }

} // namespace

void Executor::runDbcc(const ast::DbccStatement& st)
{
    if (st.command == "CHECKIDENT") return runCheckIdent(st);
    throw incorrectDbcc();
}

void Executor::runCheckIdent(const ast::DbccStatement& st)
{
    if (st.args.empty() || st.args.size() > 3) throw incorrectDbcc();
    bool quiet = false;
    for (const auto& o : st.options) {
        if (o != "NO_INFOMSGS") throw incorrectDbcc();
        quiet = true;
    }

    std::vector<std::string> parts;
    std::string given;
    const ast::DbccArg& target = st.args[0];
    if (target.name) {
        const ast::ObjectName& n = *target.name;
        given = n.written;
        if (n.server) throw incorrectDbcc();
        if (n.database) parts.push_back(n.database->text);
        if (n.schema) parts.push_back(n.schema->text);
        parts.push_back(n.object.text);
    } else {
        Scope empty;
        Value v = eval(*target.value, empty);
        given = v.isNull() ? "" : toSqlText(v);
        parts = splitName(given);
    }
    Database* db = parts.size() == 3 ? server().findDatabase(parts[0]) : &currentDatabase();
    std::string schema = parts.size() >= 2 && !parts[parts.size() - 2].empty() ? parts[parts.size() - 2] : "dbo";
    Table* t = db && parts.size() <= 3 ? db->find(schema, parts.back()) : nullptr;
    if (!t) {
        if (server().is2000())
            throw SqlError(2501, "Could not find a table or object named '" + given + "'. Check sysobjects.", 16, 1);
        throw SqlError(2501, "Cannot find a table or object with the name \"" + given + "\". Check the system catalog.", 16, 45);
    }
    int identity = t->identityColumn();
    if (identity < 0) throw SqlError(7997, "'" + t->name + "' does not contain an identity column.", 16, 1);
    checkWritable(*db);

    enum class Mode { Reseed, NoReseed, ReseedTo } mode = Mode::Reseed;
    if (st.args.size() >= 2) {
        const ast::DbccArg& m = st.args[1];
        std::string word = m.name && m.name->parts == 1 ? asciiUpper(m.name->object.text) : "";
        if (word == "NORESEED" && st.args.size() == 2) mode = Mode::NoReseed;
        else if (word == "RESEED") mode = st.args.size() == 3 ? Mode::ReseedTo : Mode::Reseed;
        else throw incorrectDbcc();
    }

    const Column& col = t->columns[size_t(identity)];
    bool upward = col.increment > 0;
    // The current identity value: the last one given, or the one a RESEED set
    // on a table that has given none since it was created or truncated.
    std::optional<int64_t> current = t->identityLast ? t->identityLast : t->identityReseed;
    std::optional<int64_t> columnValue;
    for (const auto& r : t->rows) {
        const Value& v = r[size_t(identity)];
        if (v.isNull()) continue;
        int64_t x = convertValue(v, SqlType::of(TypeKind::BigInt)).asInt64();
        if (!columnValue || (upward ? x > *columnValue : x < *columnValue)) columnValue = x;
    }
    auto both = [&] {
        return "Checking identity information: current identity value '" + shown(current) + "', current column value '" +
               shown(columnValue) + "'.";
    };

    std::string report;
    if (mode == Mode::ReseedTo) {
        Scope empty;
        Value v = st.args[2].value ? eval(*st.args[2].value, empty) : Value();
        if (v.isNull() || !(v.type.isNumeric())) throw incorrectDbcc();
        int64_t n = convertValue(v, SqlType::of(TypeKind::BigInt)).asInt64();
        // Later releases report only the current value when a new one is given.
        report = server().majorVersion() >= 13 ? "Checking identity information: current identity value '" + shown(current) + "'."
                                                : both();
        // On a table that has given no value since it was created or truncated
        // the next row takes n itself; otherwise n plus the increment.
        if (t->identityLast) t->identityLast = n;
        else t->identityReseed = n;
    } else {
        report = both();
        bool behind = columnValue && (!current || (upward ? *current < *columnValue : *current > *columnValue));
        if (mode == Mode::Reseed && behind) {
            t->identityLast = columnValue;
            t->identityReseed.reset();
        }
    }
    if (!quiet) {
        info(7998, report);
        info(2528, "DBCC execution completed. If DBCC printed error messages, contact your system administrator.");
    }
    sendDone(0, std::nullopt);
}

} // namespace sqlsim
