#include "executor.h"

#include "server.h"
#include "session.h"
#include "../core/text.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace sqlsim {

Value coerce(const Value& v, const SqlType& t, DateFormat df)
{
    if (v.isNull()) return Value::null(t);
    if (v.type.kind == t.kind) {
        if (t.kind == TypeKind::Decimal && v.type.scale != t.scale) return convertValue(v, t, 0, df);
        if (t.isCharacter() && t.length >= 0 && utf8Length(v.asString()) > size_t(t.length)) return convertValue(v, t, 0, df);
        Value out = v;
        out.type = t;
        return out;
    }
    return convertValue(v, t, 0, df);
}

namespace {

// Key under which two values are the same group or duplicate row.
void appendKey(std::string& key, const Value& v)
{
    if (v.isNull()) {
        key += '\x01';
    } else if (v.type.isCharacter()) {
        key += 's';
        key += collationKey(v.asString(), v.type.collation);
    } else if (v.type.isNumeric()) {
        key += 'n';
        key += toDisplayText(convertValue(v, SqlType::of(TypeKind::Float)));
    } else {
        key += 'v';
        key += toDisplayText(v);
    }
    key += '\x00';
}

std::string rowKey(const Row& r)
{
    std::string k;
    for (const auto& v : r) appendKey(k, v);
    return k;
}

bool isIntegerLiteral(const ast::Expr& e)
{
    return e.kind == ast::ExprKind::Literal && !e.literal.isNull() && e.literal.type.isInteger() &&
           e.literal.type.kind != TypeKind::Bit;
}

} // namespace

void Executor::sendColumns(const std::vector<RelColumn>& columns)
{
    std::vector<ColumnInfo> cols;
    for (const auto& c : columns) cols.push_back({c.name, c.type, c.nullable, c.identity, c.computed});
    m_sink.beginResult(cols);
}

void Executor::sendResult(const Relation& rel)
{
    sendColumns(rel.columns);
    for (const auto& r : rel.rows) {
        if (m_sink.cancelRequested()) return;
        m_sink.row(r);
    }
}

void Executor::runSelectStatement(const ast::SelectStatement& st)
{
    const ast::SelectStmt& sel = *st.select;
    if (sel.into) return runSelectInto(sel);
    bool assigns = !sel.items.empty() && sel.items.front().assignVariable.has_value();
    // A plain read of a table goes out row by row as it is read, never held
    // as a whole; SET ROWCOUNT stops it after that many rows.
    bool streamed = false;
    const int64_t limit = rowLimit(nullptr);
    int64_t sent = 0;
    RowStream stream{[&](const std::vector<RelColumn>& columns) {
                         streamed = true;
                         sendColumns(columns);
                     },
                     [&](Row&& r) {
                         if (sent >= limit || m_sink.cancelRequested()) return false;
                         m_sink.row(r);
                         return ++sent < limit;
                     }};
    Relation rel = runSelect(sel, nullptr, false, assigns ? nullptr : &stream);
    if (streamed) return sendDone(0xC1, sent);
    // SET ROWCOUNT stops the statement after that many rows.
    if (int64_t(rel.rows.size()) > rowLimit(nullptr)) rel.rows.resize(size_t(rowLimit(nullptr)));
    if (assigns) {
        for (const auto& r : rel.rows)
            for (size_t i = 0; i < sel.items.size() && i < r.size(); ++i) {
                const auto& name = *sel.items[i].assignVariable;
                Value& var = declaredVariable(name);
                var = coerce(r[i], var.type, m_session.dateFormat);
            }
        return sendDone(0xC1, int64_t(rel.rows.size()));
    }
    sendResult(rel);
    sendDone(0xC1, int64_t(rel.rows.size()));
}

const Relation& Executor::subqueryResult(const ast::SelectStmt& select, const Scope& scope, Relation& scratch)
{
    auto it = m_subqueryCache.find(&select);
    if (it == m_subqueryCache.end()) {
        // Try it without the outer row: if every name binds inside, the
        // result is the same for every outer row.
        try {
            Relation r = runSelect(select, nullptr);
            it = m_subqueryCache.emplace(&select, std::move(r)).first;
        } catch (const SqlError& e) {
            if (e.number() != 207 && e.number() != 4104) throw;
            it = m_subqueryCache.emplace(&select, std::nullopt).first;
        }
    }
    if (it->second) return *it->second;
    scratch = runSelect(select, &scope);
    return scratch;
}

Relation Executor::tableRelation(Database& db, const Table& table, const std::string& alias, bool copyRows)
{
    Relation rel;
    rel.nameCollation = db.collation;
    rel.baseTable = &table;
    for (const auto& c : table.columns) {
        RelColumn rc;
        rc.name = c.name;
        rc.alias = alias.empty() ? table.name : alias;
        rc.table = table.name;
        rc.schema = table.schema;
        rc.database = db.name;
        rc.type = c.type;
        rc.nullable = c.nullable;
        rc.identity = c.identity;
        rc.computed = c.isComputed();
        rel.columns.push_back(rc);
    }
    if (copyRows) rel.rows = table.rows;
    return rel;
}

Relation Executor::readNamed(const ast::ObjectName& name, const std::string& alias)
{
    const bool borrow = std::exchange(m_borrowRows, false);
    if (name.server) {
        if (m_compiling) throw CompileDeferred{};
        return remoteSource(name, alias, borrow);
    }
    Database& db = databaseFor(name, false);
    std::string schema = schemaOf(name);
    std::optional<CatalogFilter> filter;
    filter.swap(m_catalogFilter);
    if (auto sys = systemView(db, schema, name.object.text, filter ? &*filter : nullptr)) {
        for (auto& c : sys->columns) c.alias = alias.empty() ? name.object.text : alias;
        return std::move(*sys);
    }
    Table* t = db.find(schema, storedName(name));
    if (!t) throw errors::invalidObject(writtenName(name));
    touch(db, *t, false);
    if (!t->isView) {
        if (borrow && !m_compiling) m_borrowedRows = &t->rows;
        return tableRelation(db, *t, alias, !m_compiling && !borrow);
    }

    // Names inside a view resolve in the view's database.
    std::string saved = m_session.currentDatabase();
    m_session.setDatabase(db.name);
    Relation rel;
    try {
        rel = runSelect(*t->viewSelect, nullptr);
    } catch (...) {
        m_session.setDatabase(saved);
        throw;
    }
    m_session.setDatabase(saved);
    rel.baseTable = nullptr;
    rel.nameCollation = db.collation;
    for (auto& c : rel.columns) {
        c.alias = alias.empty() ? t->name : alias;
        c.table = t->name;
        c.schema = t->schema;
        c.database = db.name;
        c.identity = false;
    }
    return rel;
}

Relation Executor::readSource(const ast::TableSource& source, const Scope* outer)
{
    using K = ast::TableSource::Kind;
    if (source.kind == K::Named) return readNamed(source.name, source.alias);
    if (source.kind == K::Derived) {
        Relation rel = runSelect(*source.derived, outer);
        rel.baseTable = nullptr;
        for (auto& c : rel.columns) {
            c.alias = source.alias;
            c.identity = false;
        }
        return rel;
    }
    Relation left = readSource(*source.left, outer);
    Relation right = readSource(*source.right, outer);
    Relation out;
    out.nameCollation = left.nameCollation;
    out.columns = left.columns;
    out.columns.insert(out.columns.end(), right.columns.begin(), right.columns.end());
    using J = ast::TableSource::JoinType;
    bool keepLeft = source.joinType == J::Left || source.joinType == J::Full;
    bool keepRight = source.joinType == J::Right || source.joinType == J::Full;
    if (keepLeft || source.joinType == J::Full)
        for (size_t i = 0; i < right.columns.size(); ++i) out.columns[left.columns.size() + i].nullable = true;
    if (keepRight)
        for (size_t i = 0; i < left.columns.size(); ++i) out.columns[i].nullable = true;
    if (source.on) {
        Scope names{&out, nullptr, nullptr, outer};
        bindColumns(*source.on, names);
    }
    std::vector<bool> rightMatched(right.rows.size(), false);
    Row row;
    for (const auto& l : left.rows) {
        bool matched = false;
        for (size_t ri = 0; ri < right.rows.size(); ++ri) {
            checkCancel();
            row = l;
            row.insert(row.end(), right.rows[ri].begin(), right.rows[ri].end());
            bool ok = true;
            if (source.on) {
                Scope s{&out, &row, nullptr, outer};
                ok = evalPredicate(*source.on, s).value_or(false);
            }
            if (ok) {
                matched = true;
                rightMatched[ri] = true;
                out.rows.push_back(row);
            }
        }
        if (!matched && keepLeft) {
            row = l;
            for (const auto& c : right.columns) row.push_back(Value::null(c.type));
            out.rows.push_back(row);
        }
    }
    if (keepRight)
        for (size_t ri = 0; ri < right.rows.size(); ++ri) {
            if (rightMatched[ri]) continue;
            row.clear();
            for (const auto& c : left.columns) row.push_back(Value::null(c.type));
            row.insert(row.end(), right.rows[ri].begin(), right.rows[ri].end());
            out.rows.push_back(row);
        }
    return out;
}

bool Executor::streams(const ast::SelectStmt& sel) const
{
    // A subquery may wait for another session and run the statement again,
    // which would send rows twice; every other clause needs the whole result.
    std::function<bool(const ast::Expr&)> plain = [&](const ast::Expr& e) {
        if (e.subquery || containsAggregate(e)) return false;
        for (const auto& a : e.args)
            if (a && !plain(*a)) return false;
        return true;
    };
    if (sel.into || sel.from.size() != 1 || !sel.groupBy.empty() || sel.having || sel.distinct || sel.unionNext ||
        !sel.orderBy.empty() || sel.offset || sel.top)
        return false;
    if (sel.where && !plain(*sel.where)) return false;
    for (const auto& it : sel.items)
        if (it.assignVariable || (it.expr && !plain(*it.expr))) return false;
    return true;
}

Relation Executor::runSelect(const ast::SelectStmt& sel, const Scope* outer, bool typesOnly, RowStream* stream)
{
    if (stream && (typesOnly || !streams(sel))) stream = nullptr;
    // FROM: the sources, crossed when separated by commas.
    Relation src;
    const std::vector<Row>* borrowed = nullptr;
    std::vector<std::unique_ptr<EngineGuard>> borrowedServers;  // let go as the statement ends
    if (sel.from.empty()) {
        src.nameCollation = currentCollation();
        src.rows.emplace_back();
    } else {
        m_catalogFilter = catalogFilter(sel, outer);
        m_borrowRows = stream && sel.from[0]->kind == ast::TableSource::Kind::Named;
        m_borrowedRows = nullptr;
        src = readSource(*sel.from[0], outer);
        m_borrowRows = false;
        borrowed = std::exchange(m_borrowedRows, nullptr);
        borrowedServers = std::move(m_borrowedServers);
        m_borrowedServers.clear();
        m_catalogFilter.reset();
        for (size_t i = 1; i < sel.from.size(); ++i) {
            Relation next = readSource(*sel.from[i], outer);
            Relation crossed;
            crossed.nameCollation = src.nameCollation;
            crossed.columns = src.columns;
            crossed.columns.insert(crossed.columns.end(), next.columns.begin(), next.columns.end());
            for (const auto& a : src.rows)
                for (const auto& b : next.rows) {
                    checkCancel();
                    Row r = a;
                    r.insert(r.end(), b.begin(), b.end());
                    crossed.rows.push_back(std::move(r));
                }
            src = std::move(crossed);
        }
    }
    if (typesOnly) src.rows.clear();
    bindSelect(sel, src, outer);

    if (sel.where && !stream) {
        std::vector<Row> kept;
        for (auto& r : src.rows) {
            checkCancel();
            Scope s{&src, &r, nullptr, outer};
            if (evalPredicate(*sel.where, s).value_or(false)) kept.push_back(std::move(r));
        }
        src.rows = std::move(kept);
    }

    bool aggregate = !sel.groupBy.empty() || sel.having != nullptr;
    for (const auto& it : sel.items)
        if (it.expr && containsAggregate(*it.expr)) aggregate = true;
    for (const auto& o : sel.orderBy)
        if (containsAggregate(*o.expr)) aggregate = true;

    // Output columns.
    Relation out;
    out.nameCollation = src.nameCollation;
    struct Item { const ast::SelectItem* item; int sourceIndex; };  // sourceIndex >= 0: star column
    std::vector<Item> items;
    {
        Scope typeScope{&src, nullptr, nullptr, outer, aggregate, &sel.groupBy};
        for (const auto& it : sel.items) {
            if (it.star) {
                bool any = false;
                for (size_t i = 0; i < src.columns.size(); ++i) {
                    const auto& c = src.columns[i];
                    if (!it.starQualifier.empty() && !equalStrings(it.starQualifier.back().text, c.alias, src.nameCollation))
                        continue;
                    any = true;
                    items.push_back({&it, int(i)});
                    out.columns.push_back(c);
                }
                if (!any) {
                    if (!it.starQualifier.empty())
                        throw SqlError(107, "The column prefix '" + it.starQualifier.back().text +
                                                "' does not match with a table name or alias name used in the query.", 16, 1);
                    if (sel.from.empty()) throw SqlError(263, "Must specify table to select from.", 16, 1);
                }
                continue;
            }
            ExprType t = typeOf(*it.expr, typeScope);
            RelColumn c;
            if (!it.alias.empty()) c.name = it.alias;
            else if (it.expr->kind == ast::ExprKind::Column) c.name = it.expr->names.back().text;
            c.type = t.type;
            c.nullable = t.nullable;
            c.untypedNull = it.expr->kind == ast::ExprKind::Null;
            if (it.expr->kind == ast::ExprKind::Column && !aggregate) {
                auto [scope, index] = resolveColumn(*it.expr, typeScope);
                if (scope == &typeScope) {
                    const RelColumn& from = src.columns[size_t(index)];
                    c.identity = from.identity;
                    c.computed = from.computed;
                    c.table = from.table;
                    c.schema = from.schema;
                    c.database = from.database;
                }
            }
            items.push_back({&it, -1});
            out.columns.push_back(c);
        }
    }
    // Only a plain projection of one local table carries IDENTITY into SELECT INTO.
    if (!aggregate && sel.from.size() == 1 && sel.from[0]->kind == ast::TableSource::Kind::Named && src.baseTable)
        out.baseTable = src.baseTable;

    // Each output row remembers what it was computed from, for ORDER BY.
    struct Source { const Row* row; const std::vector<const Row*>* group; };
    std::vector<Source> sources;
    std::vector<std::vector<const Row*>> groups;

    auto projected = [&](const Scope& s) {
        Row r;
        r.reserve(out.columns.size());
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].sourceIndex >= 0) r.push_back((*s.row)[size_t(items[i].sourceIndex)]);
            else r.push_back(coerce(eval(*items[i].item->expr, s), out.columns[i].type, m_session.dateFormat));
        }
        return r;
    };
    auto project = [&](const Scope& s) { out.rows.push_back(projected(s)); };

    if (stream) {
        // Rows of the source that are its own go as soon as they are handed over.
        stream->columns(out.columns);
        std::vector<Row>& own = src.rows;
        const std::vector<Row>& rows = borrowed ? *borrowed : own;
        for (size_t i = 0; i < rows.size(); ++i) {
            checkCancel();
            Scope s{&src, &rows[i], nullptr, outer};
            if (sel.where && !evalPredicate(*sel.where, s).value_or(false)) continue;
            Row r = projected(s);
            if (!borrowed) Row().swap(own[i]);
            if (!stream->row(std::move(r))) break;
        }
        return out;
    }

    if (aggregate) {
        if (sel.groupBy.empty()) {
            groups.emplace_back();
            for (const auto& r : src.rows) groups.back().push_back(&r);
        } else {
            std::unordered_map<std::string, size_t> index;
            for (const auto& r : src.rows) {
                Scope s{&src, &r, nullptr, outer};
                std::string key;
                for (const auto& g : sel.groupBy) appendKey(key, eval(*g, s));
                auto [it, added] = index.emplace(key, groups.size());
                if (added) groups.emplace_back();
                groups[it->second].push_back(&r);
            }
        }
        if (typesOnly) groups.clear();
        for (const auto& g : groups) {
            Scope s{&src, g.empty() ? nullptr : g.front(), &g, outer, true, &sel.groupBy};
            if (sel.having && !evalPredicate(*sel.having, s).value_or(false)) continue;
            project(s);
            sources.push_back({s.row, &g});
        }
    } else {
        out.rows.reserve(src.rows.size());
        for (const auto& r : src.rows) {
            checkCancel();
            Scope s{&src, &r, nullptr, outer};
            project(s);
            sources.push_back({&r, nullptr});
        }
    }

    if (sel.distinct) {
        std::unordered_set<std::string> seen;
        std::vector<Row> rows;
        std::vector<Source> srcs;
        for (size_t i = 0; i < out.rows.size(); ++i)
            if (seen.insert(rowKey(out.rows[i])).second) {
                rows.push_back(std::move(out.rows[i]));
                srcs.push_back(sources[i]);
            }
        out.rows = std::move(rows);
        sources = std::move(srcs);
    }

    if (sel.unionNext) {
        Relation next = runSelect(*sel.unionNext, outer, typesOnly);
        if (next.columns.size() != out.columns.size())
            throw SqlError(205, "All queries combined using a UNION, INTERSECT or EXCEPT operator must have an equal "
                                "number of expressions in their target lists.", 16, 1);
        // Each column takes the type that holds the values of every branch.
        bool widened = false;
        for (size_t i = 0; i < out.columns.size(); ++i) {
            RelColumn& c = out.columns[i];
            const RelColumn& n = next.columns[i];
            SqlType t = c.untypedNull ? n.type : n.untypedNull ? c.type : combinedType(c.type, n.type);
            if (t.isCharacter() && c.type.isCharacter()) t.collation = c.type.collation;
            widened = widened || !(t == c.type);
            c.type = t;
            c.nullable = c.nullable || n.nullable;
            c.untypedNull = c.untypedNull && n.untypedNull;
        }
        if (widened)
            for (auto& r : out.rows)
                for (size_t i = 0; i < r.size(); ++i) r[i] = coerce(r[i], out.columns[i].type, m_session.dateFormat);
        for (auto& r : next.rows) {
            for (size_t i = 0; i < r.size(); ++i) r[i] = coerce(r[i], out.columns[i].type, m_session.dateFormat);
            out.rows.push_back(std::move(r));
        }
        if (!sel.unionAll) {
            std::unordered_set<std::string> seen;
            std::vector<Row> rows;
            for (auto& r : out.rows)
                if (seen.insert(rowKey(r)).second) rows.push_back(std::move(r));
            out.rows = std::move(rows);
        }
        sources.clear();
        out.baseTable = nullptr;
    }

    if (!sel.orderBy.empty() && !out.rows.empty()) {
        // Sort keys: an ordinal, an output column name, or an expression over the source row.
        std::vector<std::vector<Value>> keys(out.rows.size());
        for (const auto& o : sel.orderBy) {
            int outIndex = -1;
            if (isIntegerLiteral(*o.expr)) {
                outIndex = int(o.expr->literal.asInt64()) - 1;
                if (outIndex < 0 || size_t(outIndex) >= out.columns.size())
                    throw SqlError(108, "The ORDER BY position number " + std::to_string(outIndex + 1) +
                                            " is out of range of the number of items in the select list.", 16, 1);
            } else if (o.expr->kind == ast::ExprKind::Column && o.expr->names.size() == 1) {
                for (size_t i = 0; i < out.columns.size(); ++i)
                    if (items.size() > i && items[i].sourceIndex < 0 && !items[i].item->alias.empty() &&
                        equalStrings(out.columns[i].name, o.expr->names[0].text, out.nameCollation)) {
                        outIndex = int(i);
                        break;
                    }
            }
            for (size_t r = 0; r < out.rows.size(); ++r) {
                if (outIndex >= 0) keys[r].push_back(out.rows[r][size_t(outIndex)]);
                else if (r < sources.size()) {
                    Scope s{&src, sources[r].row, sources[r].group, outer, aggregate, &sel.groupBy};
                    keys[r].push_back(eval(*o.expr, s));
                } else keys[r].push_back(Value());
            }
        }
        std::vector<size_t> order(out.rows.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            for (size_t k = 0; k < sel.orderBy.size(); ++k) {
                const Value& x = keys[a][k];
                const Value& y = keys[b][k];
                int c;
                if (x.isNull() || y.isNull()) c = x.isNull() == y.isNull() ? 0 : (x.isNull() ? -1 : 1);
                else c = compareValues(x, y, std::nullopt, m_session.dateFormat);
                if (c != 0) return sel.orderBy[k].descending ? c > 0 : c < 0;
            }
            return false;
        });
        std::vector<Row> sorted;
        sorted.reserve(order.size());
        for (size_t i : order) sorted.push_back(std::move(out.rows[i]));
        out.rows = std::move(sorted);
    }

    if (sel.offset) {
        Scope empty;
        auto count = [&](const ast::Expr& x) {
            Value v = eval(x, empty);
            return v.isNull() ? int64_t(-1) : convertValue(v, SqlType::of(TypeKind::BigInt)).asInt64();
        };
        int64_t skip = count(*sel.offset);
        if (skip < 0) throw SqlError(10742, "The offset specified in a OFFSET clause may not be negative.", 16, 1);
        int64_t keep = sel.fetch ? count(*sel.fetch) : INT64_MAX;
        if (keep < 1)
            throw SqlError(10744, "The number of rows provided for a FETCH clause must be greater then zero.", 16, 1);
        std::vector<Row> rows;
        for (int64_t i = skip; i < int64_t(out.rows.size()) && int64_t(rows.size()) < keep; ++i)
            rows.push_back(std::move(out.rows[size_t(i)]));
        out.rows = std::move(rows);
    }

    if (sel.top) {
        Scope empty;
        Value n = eval(*sel.top, empty);
        if (n.isNull()) throw SqlError(1060, "The number of rows in the TOP clause must be an integer.", 16, 1);
        int64_t count = convertValue(n, SqlType::of(TypeKind::BigInt)).asInt64();
        if (sel.topPercent) count = (int64_t(out.rows.size()) * count + 99) / 100;
        if (count < int64_t(out.rows.size())) out.rows.resize(size_t(std::max<int64_t>(count, 0)));
    }
    return out;
}

} // namespace sqlsim
