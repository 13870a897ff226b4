#include "executor.h"


#include "engine_lock.h"
#include "server.h"
#include "session.h"
#include "../core/text.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace sqlsim {

bool sameName(std::string_view a, std::string_view b, CollationId c) { return equalStrings(a, b, c); }

std::string writtenName(const ast::ObjectName& n)
{
    if (!n.written.empty()) return n.written;
    std::string out;
    auto add = [&](const std::optional<ast::Ident>& p) {
        if (p) out += p->text + ".";
    };
    add(n.server);
    add(n.database);
    add(n.schema);
    return out + n.object.text;
}

ast::ObjectName qualifiedName(const std::string& database, const std::string& schema, const std::string& object)
{
    ast::ObjectName n;
    n.database = ast::Ident{database, true};
    n.schema = ast::Ident{schema, true};
    n.object = ast::Ident{object, true};
    n.parts = 3;
    return n;
}

Executor::Executor(Session& session, ResultSink& sink) : m_session(session), m_sink(sink) {}

VirtualServer& Executor::server() { return m_session.server(); }

ast::Dialect Executor::dialect() { return ast::Dialect{server().majorVersion()}; }

Value& Executor::declaredVariable(const std::string& name)
{
    auto it = m_session.variables.find(asciiUpper(name));
    if (it == m_session.variables.end())
        throw SqlError(137, "Must declare the scalar variable \"" + name + "\".", 15, 2);
    return it->second;
}

Database& Executor::currentDatabase()
{
    Database* db = server().findDatabase(m_session.currentDatabase());
    if (!db) db = server().findDatabase("master");
    return *db;
}

CollationId Executor::currentCollation() { return currentDatabase().collation; }

Value Executor::now() const
{
    auto tp = m_session.server().now();
    std::time_t t = std::chrono::system_clock::to_time_t(tp);
    std::tm local{};
    localtime_r(&t, &local);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(tp.time_since_epoch()).count() % 1000;
    DateParts p{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, int(ms)};
    return Value::dateTime(ticksFromParts(p));
}

void Executor::sendDone(uint16_t curCmd, std::optional<int64_t> count)
{
    if (count) {
        m_session.lastRowCount = *count;
        if (m_session.nocount) count.reset();
    }
    m_sink.done(doneKind(), count ? ResultSink::kDoneCount : 0, curCmd,
                count ? std::optional<uint64_t>(uint64_t(*count)) : std::nullopt);
}

void Executor::info(int32_t number, const std::string& text, uint8_t state)
{
    SqlMessage m;
    m.number = number;
    m.text = text;
    m.state = state;
    m.severity = 0;
    m.line = m_statementLine;
    m_sink.message(m, false);
}

bool Executor::runBatch(const std::string& text)
{
    std::vector<ast::StatementPtr> statements;
    try {
        statements = ast::parseBatch(text, currentCollation(), dialect());
    } catch (const SqlError& e) {
        m_sink.message(e.msg, true);
        m_sink.done(ResultSink::DoneKind::Done, ResultSink::kDoneError, 0, std::nullopt);
        m_session.lastError = e.number();
        return false;
    }
    if (!compileBatch(statements)) return false;
    m_firstStatement = true;
    for (const auto& st : statements) {
        if (m_sink.cancelRequested()) return false;
        m_statementLine = st->line;
        try {
            injectFaults(std::string_view(text).substr(st->begin, st->end - st->begin));
            run(*st);
        } catch (const ReturnSignal&) {
            return true;  // RETURN ends the batch
        } catch (const SqlError& e) {
            // An error inside a procedure keeps its line there.
            if (statementFailed(e, e.msg.procName.empty() ? m_statementLine : e.msg.line)) return false;
        } catch (const Cancelled&) {
            // The statement has been put back; an attention under XACT_ABORT
            // takes the whole transaction with it.
            if (m_session.xactAbort && m_session.tranCount > 0) abortTransaction();
            return false;
        }
        m_firstStatement = false;
    }
    return true;
}

// A test's delay or failure for one statement of a batch: the delay holds the
// statement back without holding the other sessions, and the failure is
// raised as the statement's own error, so the rest of the batch and an open
// transaction fare as they would under that error.
// Waits without holding the other sessions of the server (unless a statement
// further in relies on the engine), until then or the client's cancel.
void Executor::waitUntil(std::chrono::steady_clock::time_point until)
{
    const bool release = EngineGuard::depth() == 1;
    while (std::chrono::steady_clock::now() < until) {
        if (m_sink.cancelRequested()) throw Cancelled{};
        if (release) EngineGuard::unlockAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (release) EngineGuard::relockAll();
    }
}

void Executor::injectFaults(std::string_view statementText)
{
    auto delay = server().delayFor(statementText);
    if (delay.count() > 0) waitUntil(std::chrono::steady_clock::now() + delay);
    if (auto failure = server().takeFailure(statementText)) {
        failure->msg.line = m_statementLine;
        throw *failure;
    }
}

void Executor::run(const ast::Statement& st)
{
    using K = ast::StmtKind;
    switch (st.kind) {
    case K::Block:
        // Each statement of a block stands on its own.
        for (const auto& inner : static_cast<const ast::BlockStatement&>(st).body) runContained(*inner);
        return;
    case K::If: {
        const auto& is = static_cast<const ast::IfStatement&>(st);
        // Under FMTONLY both branches describe their results, whatever the condition.
        if (m_session.fmtOnly) {
            run(*is.then);
            if (is.otherwise) run(*is.otherwise);
            return;
        }
        bool holds = false;
        atomically([&] {
            m_columnCache.clear();
            m_subqueryCache.clear();
            Scope empty;
            holds = evalPredicate(*is.condition, empty).value_or(false);
        });
        m_session.lastError = 0;
        if (holds) runContained(*is.then);
        else if (is.otherwise) runContained(*is.otherwise);
        return;
    }
    case K::While: {
        const auto& ws = static_cast<const ast::WhileStatement&>(st);
        for (;;) {
            checkCancel();
            bool holds = false;
            atomically([&] {
                m_columnCache.clear();
                m_subqueryCache.clear();
                Scope empty;
                holds = evalPredicate(*ws.condition, empty).value_or(false);
            });
            m_session.lastError = 0;
            if (!holds) return;
            try {
                runContained(*ws.body);
            } catch (const LoopSignal& signal) {
                if (signal.breaks) return;
            }
        }
    }
    case K::Break:
    case K::Continue: throw LoopSignal{st.kind == K::Break};
    default:
        atomically([&] { dispatch(st); });
        // @@ERROR tells how the last statement ended: RAISERROR leaves its number.
        m_session.lastError = m_raisedError;
        m_raisedError = 0;
    }
}

// A statement inside BEGIN...END, IF or WHILE: an error that ends only its
// statement is reported with that statement's line and the block goes on, as
// in a batch; an error that ends the batch goes on up.
void Executor::runContained(const ast::Statement& st)
{
    const int savedLine = m_statementLine;
    m_statementLine = st.line;
    try {
        run(st);
    } catch (SqlError& e) {
        m_statementLine = savedLine;
        if (e.msg.procName.empty()) {
            e.msg.procName = m_runningProcedure;
            e.msg.line = st.line;
        }
        if (reportStatementError(e)) throw;
        return;
    } catch (...) {
        m_statementLine = savedLine;
        throw;
    }
    m_statementLine = savedLine;
}

void Executor::dispatch(const ast::Statement& st)
{
    using K = ast::StmtKind;
    m_leafKind = st.kind;
    m_columnCache.clear();
    m_subqueryCache.clear();
    if (m_session.fmtOnly && describeOnly(st)) return;
    beginImplicitTransaction(st);
    switch (st.kind) {
    case K::Select: return runSelectStatement(static_cast<const ast::SelectStatement&>(st));
    case K::Insert: return runInsert(static_cast<const ast::InsertStatement&>(st));
    case K::Update: return runUpdate(static_cast<const ast::UpdateStatement&>(st));
    case K::Delete: return runDelete(static_cast<const ast::DeleteStatement&>(st));
    case K::Truncate: return runTruncate(static_cast<const ast::TruncateStatement&>(st));
    case K::CreateTable: return runCreateTable(static_cast<const ast::CreateTableStatement&>(st));
    case K::CreateView: return runCreateView(static_cast<const ast::CreateViewStatement&>(st));
    case K::CreateDatabase: return runCreateDatabase(static_cast<const ast::CreateDatabaseStatement&>(st));
    case K::CreateSchema: return runCreateSchema(static_cast<const ast::CreateSchemaStatement&>(st));
    case K::CreateIndex: return runCreateIndex(static_cast<const ast::CreateIndexStatement&>(st));
    case K::DropTable:
    case K::DropView:
    case K::DropDatabase: return runDrop(static_cast<const ast::DropStatement&>(st));
    case K::AlterDatabase: return runAlterDatabase(static_cast<const ast::AlterDatabaseStatement&>(st));
    case K::AlterTable: return runAlterTable(static_cast<const ast::AlterTableStatement&>(st));
    case K::Use: return runUse(static_cast<const ast::UseStatement&>(st));
    case K::SetOption: return runSetOption(static_cast<const ast::SetOptionStatement&>(st));
    case K::SetIdentityInsert: return runSetIdentityInsert(static_cast<const ast::SetIdentityInsertStatement&>(st));
    case K::SetVariable: {
        const auto& sv = static_cast<const ast::SetVariableStatement&>(st);
        Value& var = declaredVariable(sv.variable);
        Scope empty;
        Value v = eval(*sv.value, empty);
        var = v.isNull() ? Value::null(var.type) : convertValue(v, var.type, 0, m_session.dateFormat);
        return;
    }
    case K::Declare: {
        const auto& d = static_cast<const ast::DeclareStatement&>(st);
        for (const auto& var : d.variables) {
            Value v = Value::null(var.type);
            if (var.initial) {
                Scope empty;
                Value init = eval(*var.initial, empty);
                if (!init.isNull()) v = convertValue(init, var.type, 0, m_session.dateFormat);
            }
            m_session.variables[asciiUpper(var.name)] = v;
        }
        return;
    }
    case K::If:
    case K::Block:
    case K::While:
    case K::Break:
    case K::Continue: return run(st);
    case K::Exec: return runExec(static_cast<const ast::ExecStatement&>(st));
    case K::Reconfigure: return runReconfigure(static_cast<const ast::ReconfigureStatement&>(st));
    case K::Waitfor: {
        Scope empty;
        Value v = eval(*static_cast<const ast::WaitforStatement&>(st).delay, empty);
        Value t = convertValue(v, SqlType::of(TypeKind::DateTime), 0, m_session.dateFormat);
        auto ms = t.asInt64() % kTicksPerDay * 1000 / kTicksPerSecond;
        return waitUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(ms));
    }
    case K::Dbcc: return runDbcc(static_cast<const ast::DbccStatement&>(st));
    case K::Print: {
        Scope empty;
        Value v = eval(*static_cast<const ast::PrintStatement&>(st).value, empty);
        SqlMessage m;
        m.number = 0;
        m.severity = 0;
        m.state = 1;
        m.text = v.isNull() ? "" : toSqlText(v);
        m.line = m_statementLine;
        m_sink.message(m, false);
        return;
    }
    case K::BeginTran:
    case K::CommitTran:
    case K::RollbackTran:
    case K::SaveTran: return runTran(static_cast<const ast::TranStatement&>(st));
    case K::CreateProcedure: return runCreateProcedure(static_cast<const ast::CreateProcedureStatement&>(st));
    case K::DropProcedure: return runDropProcedure(static_cast<const ast::DropStatement&>(st));
    case K::Return: return runReturn(static_cast<const ast::ReturnStatement&>(st));
    case K::Raiserror: return runRaiserror(static_cast<const ast::RaiserrorStatement&>(st));
    }
}

void Executor::runUse(const ast::UseStatement& st)
{
    Database* db = server().findDatabase(st.database.text);
    if (!db) {
        if (server().is2000())
            throw SqlError(911, "Could not locate entry in sysdatabases for database '" + st.database.text +
                                    "'. No entry found with that name. Make sure that the name is entered correctly.",
                           16, 1);
        throw SqlError(911, "Database '" + st.database.text + "' does not exist. Make sure that the name is entered correctly.",
                       16, 1);
    }
    if (!db->readable())
        throw SqlError(926, "Database '" + db->name + "' cannot be opened. It has been marked SUSPECT by recovery. "
                            "See the SQL Server errorlog for more information.", 14, 1);
    std::string old = m_session.currentDatabase();
    m_session.setDatabase(db->name);
    m_sink.databaseChanged(db->name, old);
    info(5701, "Changed database context to '" + db->name + "'.", 1);
    sendDone(0, std::nullopt);
}

void Executor::runSetOption(const ast::SetOptionStatement& st)
{
    for (const auto& opt : st.options) {
        if (opt == "NOCOUNT") m_session.nocount = st.value == "ON";
        else if (opt == "FMTONLY") m_session.fmtOnly = st.value == "ON";
        else if (opt == "XACT_ABORT") m_session.xactAbort = st.value == "ON";
        else if (opt == "IMPLICIT_TRANSACTIONS") m_session.implicitTransactions = st.value == "ON";
        else if (opt == "ROWCOUNT") {
            const std::string& v = st.value;
            int64_t n = 0;
            if (!v.empty() && v[0] == '@') {
                const Value& var = declaredVariable(v);
                n = var.isNull() ? 0 : convertValue(var, SqlType::of(TypeKind::BigInt)).asInt64();
            } else {
                n = std::stoll(v);
            }
            m_session.rowcountLimit = std::max<int64_t>(n, 0);
        }
        else if (opt == "LOCK_TIMEOUT") {
            const std::string& v = st.value;
            if (!v.empty() && v[0] == '@') {
                const Value& var = declaredVariable(v);
                m_session.lockTimeoutMs = var.isNull() ? -1 : var.asInt64();
            } else {
                m_session.lockTimeoutMs = std::stoll(v);
            }
        }
        else if (opt == "DATEFORMAT") {
            std::string v = asciiUpper(st.value);
            if (v == "DMY") m_session.dateFormat = DateFormat::DMY;
            else if (v == "MDY") m_session.dateFormat = DateFormat::MDY;
            else if (v == "YMD") m_session.dateFormat = DateFormat::YMD;
            else throw SqlError(1005, "Line 1: Invalid or missing SET option '" + st.value + "'.", 15, 1);
        }
    }
    sendDone(0, std::nullopt);
}

void Executor::runSetIdentityInsert(const ast::SetIdentityInsertStatement& st)
{
    ResolvedTable rt = resolveTable(st.table, false);
    std::string full = rt.database->name + "." + rt.table->schema + "." + rt.table->name;
    if (rt.table->identityColumn() < 0)
        throw SqlError(8106, "Table '" + full + "' does not have the identity property. Cannot perform SET operation.", 16, 1);
    auto& cur = m_session.identityInsert;
    bool same = cur && equalStrings(cur->database, rt.database->name, server().config().collation) &&
                equalStrings(cur->table, rt.table->name, rt.database->collation) &&
                equalStrings(cur->schema, rt.table->schema, rt.database->collation);
    if (st.on) {
        if (cur && !same)
            throw SqlError(8107, "IDENTITY_INSERT is already ON for table '" + cur->database + "." + cur->schema + "." +
                                     cur->table + "'. Cannot perform SET operation for table '" + full + "'.",
                           16, 1);
        cur = Session::IdentityInsert{rt.database->name, rt.table->schema, rt.table->name};
    } else if (same) {
        cur.reset();
    }
    sendDone(0, std::nullopt);
}

void Executor::runReconfigure(const ast::ReconfigureStatement& st)
{
    auto& opts = server().configOptions();
    auto& allow = opts["allow updates"];
    if (allow.first == 1 && !st.withOverride) {
        if (server().is2000())
            throw SqlError(5808, "Ad hoc updates to system catalogs are not recommended. Use the RECONFIGURE WITH "
                                 "OVERRIDE statement to force this configuration.", 16, 1);
        throw SqlError(5808, "Ad hoc update to system catalogs is not supported.", 16, 1);
    }
    for (auto& [name, value] : opts) value.second = value.first;
    sendDone(0, std::nullopt);
}

std::string Executor::schemaOf(const ast::ObjectName& name) const
{
    if (name.schema && !name.schema->text.empty()) return name.schema->text;
    return "dbo";
}

void Executor::checkWritable(const Database& db)
{
    if (db.readOnly())
        throw SqlError(3906, "Failed to update database \"" + db.name + "\" because the database is read-only.", 16, 1);
}

Database& Executor::databaseFor(const ast::ObjectName& name, bool forWrite)
{
    Database* db = nullptr;
    if (isTempName(name)) {
        db = server().findDatabase("tempdb");
    } else if (name.database && !name.database->text.empty()) {
        db = server().findDatabase(name.database->text);
        if (!db) throw errors::invalidObject(writtenName(name));
    } else {
        db = &currentDatabase();
    }
    if (!db->readable())
        throw SqlError(926, "Database '" + db->name + "' cannot be opened. It has been marked SUSPECT by recovery. "
                            "See the SQL Server errorlog for more information.", 14, 1);
    if (forWrite) checkWritable(*db);
    return *db;
}

std::pair<Database*, Table*> Executor::lookupLocal(const ast::ObjectName& name, bool forWrite)
{
    // Writing through a linked server is not something the simulator does.
    if (name.server)
        throw SqlError(117, "The object name '" + writtenName(name) +
                                "' contains more than the maximum number of prefixes. The maximum is 2.", 15, 1);
    Database& db = databaseFor(name, forWrite);
    return {&db, db.find(schemaOf(name), storedName(name))};
}

ResolvedTable Executor::resolveTable(const ast::ObjectName& name, bool forWrite)
{
    auto [found, t] = lookupLocal(name, forWrite);
    Database& db = *found;
    if (!t || (forWrite && t->isView)) throw errors::invalidObject(writtenName(name));
    touch(db, *t, forWrite);
    return {&db, t};
}

} // namespace sqlsim
