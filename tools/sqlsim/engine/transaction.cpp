#include "engine_lock.h"
#include "executor.h"
#include "server.h"
#include "session.h"
#include "../core/text.h"

#include <chrono>
#include <map>
#include <thread>

namespace sqlsim {

namespace {

// Which session waits for which, across every server, to find deadlocks.
// Guarded by the engine lock.
std::map<const Session*, const Session*>& waits()
{
    static std::map<const Session*, const Session*> w;
    return w;
}

bool waitsOn(const Session* from, const Session* target)
{
    for (int hops = 0; from && hops < 64; ++hops) {
        if (from == target) return true;
        auto it = waits().find(from);
        from = it == waits().end() ? nullptr : it->second;
    }
    return false;
}

// Errors that end only the statement that raised them; the others end the
// batch as well. Either way an open transaction stays open unless
// XACT_ABORT is ON.
bool endsOnlyTheStatement(int32_t number)
{
    switch (number) {
    case 515: case 544: case 547: case 2601: case 2627: case 2628: case 8152:  // constraints, truncation
    case 1222:                                                                  // lock time-out
    case 2714: case 3701: case 3705: case 3726: case 4701: case 4712:          // DDL on objects
    case 3902: case 3903: case 6401:                                            // transaction statements
    case 8101: case 8106: case 8107: case 8134:
    case 226:
        return true;
    default:
        return false;
    }
}

// The errors SQL Server follows with 3621 "The statement has been terminated."
// when they end an INSERT, UPDATE or DELETE.
bool announcesTermination(ast::StmtKind kind, int32_t number)
{
    using K = ast::StmtKind;
    if (kind != K::Insert && kind != K::Update && kind != K::Delete) return false;
    switch (number) {
    case 515: case 544: case 547: case 2601: case 2627: case 2628: case 8152: return true;
    default: return false;
    }
}

} // namespace

UndoLog& Executor::undo() { return m_session.undo; }

bool Executor::isTempName(const ast::ObjectName& name)
{
    return !name.server && !name.object.text.empty() && name.object.text[0] == '#';
}

std::string Executor::storedName(const ast::ObjectName& name) const
{
    if (!isTempName(name)) return name.object.text;
    // Global temporary tables (##x) are shared by every session.
    if (name.object.text.size() > 1 && name.object.text[1] == '#') return name.object.text;
    return m_session.tempName(name.object.text);
}

void Executor::checkCancel()
{
    if ((++m_cancelProbe & 255) == 0 && m_sink.cancelRequested()) throw Cancelled{};
}

void Executor::touch(Database& db, const Table& table, bool write)
{
    if (m_compiling) return;  // binding names reads no row
    VirtualServer* srv = &server();
    const Session* holder = srv->lockHolder(&table);
    if (holder && holder != &m_session)
        throw LockConflict{holder, [srv, t = &table, holder] {
            // The table may be another server's, read through a linked server:
            // while that server is busy the holder is taken to hold it still.
            std::unique_lock other(srv->engineLock(), std::try_to_lock);
            return other ? srv->lockHolder(t) : holder;
        }};
    if (write && m_session.tranCount > 0) {
        if (!holder) srv->lockTable(&table, &m_session);
        m_session.touchedDatabases.insert(&db);
    }
}

void Executor::touchDatabase(const Database& db)
{
    VirtualServer* srv = &server();
    const Session* self = &m_session;
    if (const Session* holder = srv->transactionIn(db, self))
        throw LockConflict{holder, [srv, d = &db, self] { return srv->transactionIn(*d, self); }};
}

void Executor::beforeDistributedRead(const LinkedServer& ls)
{
    if (m_session.tranCount == 0 || server().config().distributedTransactions) return;
    std::string provider = server().providerName();
    if (server().is2000())
        throw SqlError(7391, "The operation could not be performed because the OLE DB provider '" + provider +
                                 "' was unable to begin a distributed transaction.", 16, 1);
    info(7412, "OLE DB provider \"" + provider + "\" for linked server \"" + ls.name +
                   "\" returned message \"The transaction manager has disabled its support for remote/network "
                   "transactions.\".");
    throw SqlError(7391, "The operation could not be performed because OLE DB provider \"" + provider +
                             "\" for linked server \"" + ls.name + "\" was unable to begin a distributed transaction.",
                   16, 2);
}

void Executor::abortTransaction()
{
    if (m_session.tranCount == 0) return;
    m_session.rollbackTransaction();
    m_sink.transactionChanged(ResultSink::TransactionChange::RolledBack, m_session.transactionId);
}

void Executor::atomically(const std::function<void()>& work)
{
    for (;;) {
        size_t mark = undo().mark();
        try {
            work();
            if (m_session.tranCount == 0) undo().commitTo(mark);
            return;
        } catch (const LockConflict& c) {
            undo().rollbackTo(mark);
            waitForLock(c);
        } catch (...) {
            undo().rollbackTo(mark);
            throw;
        }
    }
}

void Executor::waitForLock(const LockConflict& c)
{
    // Only the outermost statement of this thread may let go of the engine:
    // a statement further in still holds tables it has read.
    if (EngineGuard::depth() != 1) throw c;
    auto& held = waits();
    auto stopWaiting = [&] { held.erase(&m_session); };
    auto start = std::chrono::steady_clock::now();
    const Session* holder = c.holder;
    for (;;) {
        held[&m_session] = holder;
        if (waitsOn(holder, &m_session)) {
            stopWaiting();
            abortTransaction();
            SqlError e(1205, "Transaction (Process ID 51) was deadlocked on lock resources with another process and has "
                             "been chosen as the deadlock victim. Rerun the transaction.", 13, 51);
            throw e;
        }
        auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        if (m_session.lockTimeoutMs >= 0 && waited.count() >= m_session.lockTimeoutMs) {
            stopWaiting();
            throw SqlError(1222, "Lock request time out period exceeded.", 16, 51);
        }
        if (m_sink.cancelRequested()) {
            stopWaiting();
            throw Cancelled{};
        }
        EngineGuard::unlockAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EngineGuard::relockAll();
        holder = c.holderNow();
        if (!holder || holder == &m_session) {
            stopWaiting();
            return;
        }
    }
}

bool Executor::endsOnlyItsStatement(const SqlError& e) const
{
    if (m_session.xactAbort || e.number() == 1205) return false;
    return !e.abortsBatch || endsOnlyTheStatement(e.number());
}

bool Executor::reportStatementError(const SqlError& e)
{
    if (!endsOnlyItsStatement(e)) return true;
    statementFailed(e, e.msg.line);
    return false;
}

bool Executor::statementFailed(const SqlError& e, int line)
{
    SqlMessage m = e.msg;
    m.line = line;
    m_sink.message(m, true);
    if (announcesTermination(m_leafKind, e.number())) info(3621, "The statement has been terminated.", 0);
    m_sink.done(doneKind(), ResultSink::kDoneError, 0, std::nullopt);
    m_session.lastError = e.number();
    if (m_session.xactAbort) abortTransaction();
    return !endsOnlyItsStatement(e);
}

void Executor::beginImplicitTransaction(const ast::Statement& st)
{
    using K = ast::StmtKind;
    if (!m_session.implicitTransactions || m_session.tranCount > 0) return;
    bool starts = false;
    switch (st.kind) {
    case K::Select: {
        const auto& sel = *static_cast<const ast::SelectStatement&>(st).select;
        starts = !sel.from.empty() || sel.into.has_value();
        break;
    }
    case K::Insert: case K::Update: case K::Delete: case K::Truncate:
    case K::CreateTable: case K::CreateView: case K::CreateIndex: case K::CreateProcedure:
    case K::DropTable: case K::DropView: case K::DropProcedure: case K::AlterTable:
    case K::BeginTran:
        starts = true;
        break;
    default: break;
    }
    if (!starts) return;
    m_session.tranCount = 1;
    m_session.tranName.clear();
    m_session.transactionId = server().nextTransactionId();
    m_sink.transactionChanged(ResultSink::TransactionChange::Began, m_session.transactionId);
}

void Executor::runTran(const ast::TranStatement& st)
{
    using K = ast::StmtKind;
    Session& s = m_session;
    std::string name = st.name;
    if (!name.empty() && name[0] == '@') {
        const Value& var = declaredVariable(name);
        name = var.isNull() ? "" : var.asString();
    }
    if (st.kind == K::BeginTran) {
        if (name.size() > 32)
            throw SqlError(103, "The identifier that starts with '" + name.substr(0, 128) +
                                    "' is too long. Maximum length is 32.", 15, 1);
        if (++s.tranCount == 1) {
            s.tranName = name;
            s.transactionId = server().nextTransactionId();
            m_sink.transactionChanged(ResultSink::TransactionChange::Began, s.transactionId);
        }
        return sendDone(0, std::nullopt);
    }
    if (st.kind == K::CommitTran) {
        if (s.tranCount == 0)
            throw SqlError(3902, "The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION.", 16, 1);
        if (--s.tranCount == 0) {
            s.commitTransaction();
            m_sink.transactionChanged(ResultSink::TransactionChange::Committed, s.transactionId);
        }
        return sendDone(0, std::nullopt);
    }
    if (st.kind == K::SaveTran) {
        if (s.tranCount == 0)
            throw SqlError(628, "Cannot issue SAVE TRANSACTION when there is no active transaction.", 16, 1);
        if (name.size() > 32)
            throw SqlError(103, "The identifier that starts with '" + name.substr(0, 128) +
                                    "' is too long. Maximum length is 32.", 15, 1);
        s.savepoints.emplace_back(name, undo().mark());
        return sendDone(0, std::nullopt);
    }
    if (s.tranCount == 0)
        throw SqlError(3903, "The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION.", 16, 1);
    // Names are compared case-sensitively whatever the collation. A
    // savepoint's puts back what came after it and keeps the transaction
    // (and the savepoint) open.
    for (size_t i = s.savepoints.size(); !name.empty() && i-- > 0;)
        if (s.savepoints[i].first == name) {
            undo().rollbackTo(s.savepoints[i].second);
            s.savepoints.resize(i + 1);
            return sendDone(0, std::nullopt);
        }
    // Otherwise only the outermost transaction's name may be rolled back to.
    if (!name.empty() && name != s.tranName)
        throw SqlError(6401, "Cannot roll back " + name + ". No transaction or savepoint of that name was found.", 16, 1);
    abortTransaction();
    sendDone(0, std::nullopt);
}

} // namespace sqlsim
