#include "executor.h"

#include "../core/text.h"

namespace sqlsim {

namespace {

bool takesDatePart(const std::string& function)
{
    return function == "DATEADD" || function == "DATEDIFF" || function == "DATEPART" || function == "DATENAME";
}

} // namespace

// SQL Server binds every name of a statement when it compiles it, before any
// row is read: a column that is not there is refused with 207 (4104 when
// qualified) even when the table is empty or no row would be tested.
void Executor::bindColumns(const ast::Expr& e, const Scope& scope)
{
    using K = ast::ExprKind;
    switch (e.kind) {
    case K::Column: resolveColumn(e, scope); return;
    case K::Exists:
    case K::Subquery: runSelect(*e.subquery, &scope, true); return;
    case K::InSubquery:
        bindColumns(*e.args[0], scope);
        runSelect(*e.subquery, &scope, true);
        return;
    default: break;
    }
    size_t first = e.kind == K::Function && takesDatePart(e.name) ? 1 : 0;
    for (size_t i = first; i < e.args.size(); ++i)
        if (e.args[i]) bindColumns(*e.args[i], scope);
}

void Executor::bindSelect(const ast::SelectStmt& sel, const Relation& src, const Scope* outer)
{
    Scope s{&src, nullptr, nullptr, outer};
    for (const auto& it : sel.items)
        if (it.expr) bindColumns(*it.expr, s);
    if (sel.where) bindColumns(*sel.where, s);
    for (const auto& g : sel.groupBy) bindColumns(*g, s);
    if (sel.having) bindColumns(*sel.having, s);
    if (sel.unionNext) return;  // ORDER BY then names the union's columns
    for (const auto& o : sel.orderBy) {
        // A bare name may be a column alias of the select list.
        if (o.expr->kind == ast::ExprKind::Column && o.expr->names.size() == 1) {
            bool alias = false;
            for (const auto& it : sel.items)
                alias = alias || (!it.alias.empty() && equalStrings(it.alias, o.expr->names[0].text, src.nameCollation));
            if (alias) continue;
        }
        if (o.expr->kind == ast::ExprKind::Literal) continue;
        bindColumns(*o.expr, s);
    }
}

} // namespace sqlsim
