#include "executor.h"

#include "../core/text.h"

namespace sqlsim {

namespace {

// The AND-ed conditions at the top of a WHERE.
void conjuncts(const ast::Expr& e, std::vector<const ast::Expr*>& out)
{
    if (e.kind == ast::ExprKind::And) {
        for (const auto& a : e.args)
            if (a) conjuncts(*a, out);
        return;
    }
    out.push_back(&e);
}

} // namespace

const std::string* Executor::CatalogFilter::value(std::string_view column, CollationId c) const
{
    for (const auto& [name, v] : equals)
        if (equalStrings(name, column, c)) return &v;
    return nullptr;
}

std::optional<Executor::CatalogFilter> Executor::catalogFilter(const ast::SelectStmt& sel, const Scope* outer)
{
    if (!sel.where || sel.from.size() != 1 || sel.from[0]->kind != ast::TableSource::Kind::Named) return std::nullopt;
    const ast::TableSource& source = *sel.from[0];
    const std::string& label = source.alias.empty() ? source.name.object.text : source.alias;
    std::vector<const ast::Expr*> conditions;
    conjuncts(*sel.where, conditions);
    CatalogFilter filter;
    for (const ast::Expr* e : conditions) {
        if (e->kind != ast::ExprKind::Compare || e->cmp != "=" || e->args.size() != 2) continue;
        for (int side = 0; side < 2; ++side) {
            const ast::Expr& column = *e->args[size_t(side)];
            const ast::Expr& other = *e->args[size_t(1 - side)];
            if (column.kind != ast::ExprKind::Column || column.names.empty()) continue;
            // A qualified name must name this source: another one is an outer query's.
            if (column.names.size() >= 2 && !iequalsAscii(column.names[column.names.size() - 2].text, label)) continue;
            Value v;
            if (other.kind == ast::ExprKind::Literal) v = other.literal;
            else if (other.kind == ast::ExprKind::Variable) {
                Scope none{nullptr, nullptr, nullptr, outer};
                v = eval(other, none);
            } else
                continue;
            if (v.isNull() || !v.type.isCharacter()) continue;
            filter.equals.push_back({column.names.back().text, v.asString()});
            break;
        }
    }
    if (filter.equals.empty()) return std::nullopt;
    return filter;
}

std::vector<const Table*> Executor::catalogTables(const Database& db, const CatalogFilter* filter,
                                                  std::string_view schemaColumn, std::string_view nameColumn) const
{
    const std::string* name = filter ? filter->value(nameColumn, db.collation) : nullptr;
    const std::string* schema = filter ? filter->value(schemaColumn, db.collation) : nullptr;
    std::vector<const Table*> out;
    auto wanted = [&](const Table& t) { return !schema || equalStrings(t.schema, *schema, db.collation); };
    if (name) {
        for (const Table* t : db.findAll(*name))
            if (wanted(*t)) out.push_back(t);
        return out;
    }
    for (const auto& t : db.objects)
        if (wanted(*t)) out.push_back(t.get());
    return out;
}

} // namespace sqlsim
