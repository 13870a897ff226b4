#include "executor.h"

namespace sqlsim {

bool Executor::describeOnly(const ast::Statement& st)
{
    using K = ast::StmtKind;
    // The target must exist, as the statement is still compiled.
    auto target = [&](const ast::ObjectName& name) {
        if (name.server) return;
        auto [db, t] = lookupLocal(name, false);
        if (!t) throw errors::invalidObject(writtenName(name));
    };
    switch (st.kind) {
    case K::Select: {
        const ast::SelectStmt& sel = *static_cast<const ast::SelectStatement&>(st).select;
        if (sel.into) {
            sendDone(0, std::nullopt);
            return true;
        }
        Relation rel = runSelect(sel, nullptr, true);
        bool assigns = !sel.items.empty() && sel.items.front().assignVariable.has_value();
        if (!assigns) sendResult(rel);
        sendDone(0xC1, 0);  // a count of none, as clients expect a result to end
        return true;
    }
    case K::Insert:
        target(static_cast<const ast::InsertStatement&>(st).table);
        sendDone(0xC3, std::nullopt);
        return true;
    case K::Delete:
        target(static_cast<const ast::DeleteStatement&>(st).table);
        sendDone(0xC4, std::nullopt);
        return true;
    case K::Truncate:
        target(static_cast<const ast::TruncateStatement&>(st).table);
        sendDone(0, std::nullopt);
        return true;
    case K::Update:  // its target may be an alias of its FROM
        sendDone(0xC5, std::nullopt);
        return true;
    case K::CreateTable: case K::CreateView: case K::CreateDatabase: case K::CreateSchema: case K::CreateIndex:
    case K::DropTable: case K::DropView: case K::DropDatabase: case K::AlterDatabase: case K::AlterTable:
        sendDone(0, std::nullopt);
        return true;
    default: return false;
    }
}

} // namespace sqlsim
