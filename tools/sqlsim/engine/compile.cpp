#include "executor.h"

#include "session.h"

#include <algorithm>
#include <cctype>

namespace sqlsim {

namespace {

// The refusals of binding a name to a column, which the server gives when it
// compiles the batch: the rest of the batch never runs.
bool isBindingError(int32_t number) { return number == 207 || number == 209 || number == 4104; }

struct CompilingFlag {
    explicit CompilingFlag(bool& flag) : m_flag(flag) { m_flag = true; }
    ~CompilingFlag() { m_flag = false; }
    CompilingFlag(const CompilingFlag&) = delete;
    CompilingFlag& operator=(const CompilingFlag&) = delete;
    bool& m_flag;
};

// The local temporary table a statement creates (CREATE TABLE #x or
// SELECT ... INTO #x), or null.
const ast::Ident* temporaryMade(const ast::Statement& st)
{
    const ast::Ident* name = nullptr;
    if (st.kind == ast::StmtKind::CreateTable)
        name = &static_cast<const ast::CreateTableStatement&>(st).table.object;
    else if (st.kind == ast::StmtKind::Select) {
        const auto& select = static_cast<const ast::SelectStatement&>(st).select;
        if (select && select->into) name = &select->into->object;
    }
    if (!name || name->text.size() < 2 || name->text[0] != '#' || name->text[1] == '#') return nullptr;
    return name;
}

// The statement that creates, for the second time in the batch, a local
// temporary table of a name, wherever it stands (in a block or either branch
// of an IF); null when none does.
const ast::Statement* secondTemporary(const std::vector<ast::StatementPtr>& statements, std::vector<std::string>& made,
                                      const ast::Ident*& name)
{
    for (const auto& st : statements) {
        if (!st) continue;
        std::vector<ast::StatementPtr> inner;
        if (st->kind == ast::StmtKind::Block) inner = static_cast<const ast::BlockStatement&>(*st).body;
        else if (st->kind == ast::StmtKind::If) {
            const auto& i = static_cast<const ast::IfStatement&>(*st);
            inner = {i.then, i.otherwise};
        } else if (st->kind == ast::StmtKind::While) inner = {static_cast<const ast::WhileStatement&>(*st).body};
        if (!inner.empty()) {
            if (const ast::Statement* found = secondTemporary(inner, made, name)) return found;
            continue;
        }
        const ast::Ident* n = temporaryMade(*st);
        if (!n) continue;
        std::string key = n->text;
        for (char& ch : key) ch = char(std::tolower(static_cast<unsigned char>(ch)));
        if (std::find(made.begin(), made.end(), key) != made.end()) {
            name = n;
            return st.get();
        }
        made.push_back(key);
    }
    return nullptr;
}

} // namespace

// SQL Server compiles a whole batch before it runs its first statement. A
// statement whose tables all exist then has its columns bound, and a name
// that binds to nothing fails the batch before anything of it ran. A statement
// naming a table that does not exist yet is left to be compiled when it runs
// (deferred name resolution), so a batch may use a table it creates itself;
// a table changed by the batch is still bound as it was when the batch began.
bool Executor::compileBatch(const std::vector<ast::StatementPtr>& statements)
{
    // A batch cannot create the same #table twice, even with a DROP between.
    std::vector<std::string> made;
    const ast::Ident* twice = nullptr;
    if (const ast::Statement* st = secondTemporary(statements, made, twice)) {
        SqlMessage m = SqlError(2714, "There is already an object named '" + twice->text + "' in the database.", 16, 1).msg;
        m.line = st->line;
        m_sink.message(m, true);
        m_sink.done(ResultSink::DoneKind::Done, ResultSink::kDoneError, 0, std::nullopt);
        m_session.lastError = 2714;
        return false;
    }
    for (const auto& st : statements) {
        try {
            CompilingFlag flag(m_compiling);
            compileStatement(*st);
        } catch (const SqlError& e) {
            if (isBindingError(e.number())) {
                SqlMessage m = e.msg;
                m.line = m_statementLine;
                m_sink.message(m, true);
                m_sink.done(ResultSink::DoneKind::Done, ResultSink::kDoneError, 0, std::nullopt);
                m_session.lastError = e.number();
                m_columnCache.clear();
                m_subqueryCache.clear();
                m_catalogFilter.reset();
                return false;
            }
        } catch (const CompileDeferred&) {
        }
        m_columnCache.clear();
        m_subqueryCache.clear();
        m_catalogFilter.reset();
    }
    return true;
}

// A procedure's body is compiled when it is created and again when it is
// run, under the same rules: CREATE or ALTER PROCEDURE fails when a statement
// of the body names a column missing from a table that exists, and so does
// the call, before any of the body ran, when a table changed since.
void Executor::compileBody(const std::vector<ast::StatementPtr>& body)
{
    const int line = m_statementLine;
    for (const auto& st : body) {
        try {
            CompilingFlag flag(m_compiling);
            compileStatement(*st);
        } catch (const SqlError& e) {
            if (isBindingError(e.number())) {
                SqlError refusal = e;
                refusal.msg.line = m_statementLine;
                m_statementLine = line;
                m_columnCache.clear();
                m_subqueryCache.clear();
                m_catalogFilter.reset();
                throw refusal;
            }
        } catch (const CompileDeferred&) {
        }
    }
    m_statementLine = line;
    m_columnCache.clear();
    m_subqueryCache.clear();
    m_catalogFilter.reset();
}

void Executor::compileStatement(const ast::Statement& st)
{
    using K = ast::StmtKind;
    m_columnCache.clear();
    m_subqueryCache.clear();
    m_statementLine = st.line;  // a refusal names the innermost statement's line
    switch (st.kind) {
    case K::Block:
        for (const auto& inner : static_cast<const ast::BlockStatement&>(st).body) {
            try {
                compileStatement(*inner);
            } catch (const SqlError& e) {
                if (isBindingError(e.number())) throw;
            } catch (const CompileDeferred&) {
            }
        }
        return;
    case K::If: {
        const auto& is = static_cast<const ast::IfStatement&>(st);
        compileStatement(*is.then);
        if (is.otherwise) compileStatement(*is.otherwise);
        return;
    }
    case K::While: return compileStatement(*static_cast<const ast::WhileStatement&>(st).body);
    case K::Select: {
        runSelect(*static_cast<const ast::SelectStatement&>(st).select, nullptr, true);
        return;
    }
    case K::Insert: {
        const auto& ins = static_cast<const ast::InsertStatement&>(st);
        if (ins.bulk || ins.table.server) return;
        auto [db, t] = lookupLocal(ins.table, false);
        if (!t) return;
        for (const auto& c : ins.columns)
            if (t->findColumn(c.text, db->collation) < 0) throw errors::invalidColumn(c.text);
        if (ins.source == ast::InsertStatement::Source::Select && ins.select) runSelect(*ins.select, nullptr, true);
        return;
    }
    case K::Update: {
        const auto& up = static_cast<const ast::UpdateStatement&>(st);
        if (!up.from.empty() || up.table.server) return;
        auto [db, t] = lookupLocal(up.table, false);
        if (!t || t->isView) return;
        for (const auto& a : up.sets)
            if (!a.variable && t->findColumn(a.column.back().text, db->collation) < 0)
                throw errors::invalidColumn(a.column.back().text);
        Relation rel = tableRelation(*db, *t, up.table.object.text, false);
        Scope names{&rel};
        if (up.where) bindColumns(*up.where, names);
        for (const auto& a : up.sets)
            if (a.value) bindColumns(*a.value, names);
        return;
    }
    case K::Delete: {
        const auto& del = static_cast<const ast::DeleteStatement&>(st);
        if (!del.from.empty() || del.table.server) return;
        auto [db, t] = lookupLocal(del.table, false);
        if (!t || t->isView) return;
        Relation rel = tableRelation(*db, *t, del.table.object.text, false);
        Scope names{&rel};
        if (del.where) bindColumns(*del.where, names);
        return;
    }
    default: return;
    }
}

} // namespace sqlsim
