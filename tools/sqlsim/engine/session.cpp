#include "session.h"

#include "executor.h"
#include "engine_lock.h"
#include "server.h"
#include "../core/text.h"

#include <cstdio>
#include <thread>

namespace sqlsim {

namespace {

// Keeps the client's output in memory for a scope.
class HeldOutput {
public:
    explicit HeldOutput(ResultSink& sink) : m_sink(sink) { m_sink.holdOutput(true); }
    ~HeldOutput() { m_sink.holdOutput(false); }
    HeldOutput(const HeldOutput&) = delete;
    HeldOutput& operator=(const HeldOutput&) = delete;

private:
    ResultSink& m_sink;
};

// Forwards to the client's sink and remembers the outcome for the journal.
class OutcomeSink : public ResultSink {
public:
    explicit OutcomeSink(ResultSink& inner) : m_inner(inner) {}
    void beginResult(const std::vector<ColumnInfo>& c) override { m_inner.beginResult(c); }
    void row(const std::vector<Value>& v) override { m_inner.row(v); }
    void message(const SqlMessage& m, bool isError) override
    {
        if (isError && errorNumber == 0) {
            errorNumber = m.number;
            errorMessage = m.text;
        }
        m_inner.message(m, isError);
    }
    void databaseChanged(const std::string& n, const std::string& o) override { m_inner.databaseChanged(n, o); }
    void returnStatus(int32_t s) override { m_inner.returnStatus(s); }
    void returnValue(uint16_t i, const std::string& n, const Value& v) override { m_inner.returnValue(i, n, v); }
    void done(DoneKind k, uint16_t status, uint16_t cmd, std::optional<uint64_t> count) override
    {
        if (count) rowCount = int64_t(*count);
        m_inner.done(k, status, cmd, count);
    }
    bool cancelRequested() override { return m_inner.cancelRequested(); }
    void transactionChanged(TransactionChange c, uint64_t d) override { m_inner.transactionChanged(c, d); }
    void holdOutput(bool held) override { m_inner.holdOutput(held); }
    void flush() override { m_inner.flush(); }

    int32_t errorNumber = 0;
    std::string errorMessage;
    std::optional<int64_t> rowCount;

private:
    ResultSink& m_inner;
};

std::string rpcText(const RpcRequest& r)
{
    std::string out = "EXEC " + r.procName;
    bool linkedLogin = iequalsAscii(r.procName, "sp_addlinkedsrvlogin");
    for (size_t i = 0; i < r.params.size(); ++i) {
        const auto& p = r.params[i];
        out += i ? ", " : " ";
        if (!p.name.empty()) out += p.name + "=";
        bool secret = asciiLower(p.name).find("password") != std::string::npos || (linkedLogin && p.name.empty() && i == 4);
        if (secret && !p.value.isNull()) out += "***";
        else if (p.value.isNull()) out += "NULL";
        else if (p.value.type.isCharacter()) {
            std::string s = p.value.asString(), q;
            for (char c : s) {
                q += c;
                if (c == '\'') q += '\'';
            }
            out += (p.value.type.isUnicode() ? "N'" : "'") + q + "'";
        } else out += toDisplayText(p.value);
        if (p.output) out += " OUTPUT";
    }
    return out;
}

} // namespace

Session::Session(VirtualServer& server, std::string user, std::string password, std::string database)
    : m_server(server), m_user(std::move(user)), m_password(std::move(password)), m_database(std::move(database)),
      m_number(server.nextSessionNumber())
{
    m_server.attach(this);
}

Session::~Session()
{
    try {
        leave();
    } catch (...) {
    }
    m_server.detach(this);
}

void Session::leave()
{
    // A session that goes away rolls its transaction back and drops its
    // temporary tables; most sessions have neither and need no lock.
    leaving = true;
    if (tranCount == 0 && !madeTempTables && !tookAppLocks) return;
    EngineGuard lock(m_server.engineLock());
    rollbackTransaction();
    m_server.releaseAppLocks(this, false);
    if (Database* tempdb = m_server.findDatabase("tempdb")) {
        auto& objects = tempdb->objects;
        // Its own #tables go, and the ##tables it made that no other
        // session's open transaction holds.
        auto goes = [&](const Table& t) {
            if (isOwnTempName(t.name)) return true;
            if (t.creatorSession != m_number) return false;
            const Session* holder = m_server.lockHolder(&t);
            return !holder || holder == this;
        };
        for (auto it = objects.begin(); it != objects.end();)
            it = goes(**it) ? objects.erase(it) : std::next(it);
        tempdb->objectsChanged();
    }
}

void Session::commitTransaction()
{
    tranCount = 0;
    tranName.clear();
    savepoints.clear();
    m_server.releaseLocks(this);
    m_server.releaseAppLocks(this, true);
    touchedDatabases.clear();
    undo.commitTo(0);
}

void Session::rollbackTransaction()
{
    undo.rollbackTo(0);
    tranCount = 0;
    tranName.clear();
    savepoints.clear();
    m_server.releaseLocks(this);
    m_server.releaseAppLocks(this, true);
    touchedDatabases.clear();
}

std::string Session::tempName(const std::string& name) const
{
    // As tempdb lists them: the name padded with underscores, then a suffix
    // that keeps each session's tables apart.
    char suffix[13];
    std::snprintf(suffix, sizeof suffix, "%012llX", static_cast<unsigned long long>(m_number));
    std::string out = name;
    if (out.size() < 116) out.append(116 - out.size(), '_');
    return out + suffix;
}

bool Session::isOwnTempName(const std::string& stored) const
{
    char suffix[13];
    std::snprintf(suffix, sizeof suffix, "%012llX", static_cast<unsigned long long>(m_number));
    return stored.size() > 12 && stored[0] == '#' && stored.compare(stored.size() - 12, 12, suffix) == 0;
}

void Session::batch(const std::string& utf8Text, ResultSink& sink) { runRequest(0, utf8Text, sink, nullptr); }

void Session::rpc(const RpcRequest& request, ResultSink& sink) { runRequest(1, rpcText(request), sink, &request); }

void Session::bulkLoad(const BulkLoadData& data, ResultSink& sink)
{
    std::string text = "(bulk load of " + std::to_string(data.rows.size()) + " rows";
    if (bulkTarget) text += " into " + bulkTarget->database + "." + bulkTarget->schema + "." + bulkTarget->table;
    runRequest(2, text + ")", sink, nullptr, &data);
}

void Session::runRequest(int kind, const std::string& text, ResultSink& client, const RpcRequest* rpc,
                         const BulkLoadData* bulk)
{
    JournalEntry entry;
    entry.kind = kind == 0 ? JournalEntry::Kind::Batch : kind == 1 ? JournalEntry::Kind::Rpc : JournalEntry::Kind::BulkLoad;
    entry.login = m_user;
    entry.database = m_database;
    entry.text = text;
    entry.transaction = requestedTransaction;
    uint64_t seq = m_server.journal().add(entry);
    OutcomeSink sink(client);

    // A delay fault holds the answer back; the client may cancel meanwhile. A
    // batch's faults are matched against each of its statements as it runs.
    auto delay = rpc ? m_server.delayFor(text) : std::chrono::milliseconds(0);
    auto until = std::chrono::steady_clock::now() + delay;
    while (std::chrono::steady_clock::now() < until) {
        if (sink.cancelRequested()) {
            m_server.journal().complete(seq, false, std::nullopt, 0, "cancelled by the client");
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    if (auto failure = rpc ? m_server.takeFailure(text) : std::nullopt) {
        SqlMessage m = failure->msg;
        sink.message(m, true);
        sink.done(kind != 1 ? ResultSink::DoneKind::Done : ResultSink::DoneKind::DoneProc, ResultSink::kDoneError, 0,
                  std::nullopt);
    } else {
        // Nothing waits for the client while the engine is locked: what its
        // socket does not take at once goes out once the lock is let go
        // (HeldOutput ends after the guard).
        HeldOutput held(sink);
        EngineGuard lock(m_server.engineLock());
        Executor ex(*this, sink);
        if (rpc) ex.runProcedure(rpc->procName, rpc->params, false);
        else if (bulk) ex.runBulkLoad(*bulk);
        else ex.runBatch(text);
    }
    if (sink.errorNumber == 0 && sink.cancelRequested())
        m_server.journal().complete(seq, false, sink.rowCount, 0, "cancelled by the client", tranCount);
    else
        m_server.journal().complete(seq, sink.errorNumber == 0, sink.rowCount, sink.errorNumber, sink.errorMessage,
                                    tranCount);
}

} // namespace sqlsim
