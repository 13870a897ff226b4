#include "executor.h"

#include "server.h"
#include "session.h"
#include "../core/text.h"

namespace sqlsim {

namespace {

bool isAggregateName(const std::string& n)
{
    return n == "COUNT" || n == "COUNT_BIG" || n == "SUM" || n == "AVG" || n == "MIN" || n == "MAX" || n == "CHECKSUM_AGG";
}

std::string joinNames(const std::vector<ast::Ident>& names)
{
    std::string s;
    for (size_t i = 0; i < names.size(); ++i) s += (i ? "." : "") + names[i].text;
    return s;
}

bool columnMatches(const std::vector<ast::Ident>& names, const RelColumn& c, CollationId coll)
{
    size_t n = names.size();
    if (!equalStrings(names[n - 1].text, c.name, coll)) return false;
    if (n >= 2 && !equalStrings(names[n - 2].text, c.alias, coll)) return false;
    if (n >= 3 && !names[n - 3].text.empty() && !equalStrings(names[n - 3].text, c.schema, coll)) return false;
    return true;
}

SqlType castTarget(const ast::Expr& e)
{
    SqlType t = e.castType;
    if (!e.castLengthGiven && (t.isCharacter() || t.kind == TypeKind::Binary || t.kind == TypeKind::VarBinary))
        t.length = 30;
    return t;
}

} // namespace

bool Executor::containsAggregate(const ast::Expr& e) const
{
    if (e.kind == ast::ExprKind::Function && isAggregateName(e.name)) return true;
    for (const auto& a : e.args)
        if (a && containsAggregate(*a)) return true;
    return false;  // subqueries aggregate on their own
}

std::pair<const Scope*, int> Executor::resolveColumn(const ast::Expr& e, const Scope& scope)
{
    ColumnKey key{&e, scope.rel};
    auto cached = m_columnCache.find(key);
    if (cached != m_columnCache.end()) {
        const Scope* s = &scope;
        for (int d = 0; d < cached->second.first && s; ++d) s = s->outer;
        if (s) return {s, cached->second.second};
    }
    int depth = 0;
    for (const Scope* s = &scope; s; s = s->outer, ++depth) {
        if (!s->rel) continue;
        int found = -1;
        for (size_t i = 0; i < s->rel->columns.size(); ++i) {
            if (!columnMatches(e.names, s->rel->columns[i], s->rel->nameCollation)) continue;
            if (found >= 0) throw SqlError(209, "Ambiguous column name '" + e.names.back().text + "'.", 16, 1);
            found = int(i);
        }
        if (found >= 0) {
            m_columnCache[key] = {depth, found};
            return {s, found};
        }
    }
    if (e.names.size() == 1) throw errors::invalidColumn(e.names[0].text);
    // A qualifier that names a source of the query: it is the column that is missing.
    const std::string& qualifier = e.names[e.names.size() - 2].text;
    for (const Scope* s = &scope; s; s = s->outer)
        if (s->rel)
            for (const auto& c : s->rel->columns)
                if (equalStrings(qualifier, c.alias, s->rel->nameCollation)) throw errors::invalidColumn(e.names.back().text);
    throw SqlError(4104, "The multi-part identifier \"" + joinNames(e.names) + "\" could not be bound.", 16, 1);
}

Value Executor::eval(const ast::Expr& e, const Scope& scope)
{
    using K = ast::ExprKind;
    switch (e.kind) {
    case K::Literal: return e.literal;
    case K::Null: return Value();
    case K::Column: {
        auto [s, index] = resolveColumn(e, scope);
        if (!s->row) return Value::null(s->rel->columns[size_t(index)].type);
        Value v = (*s->row)[size_t(index)];
        if (v.type.isCharacter()) v.strength = CollationStrength::Implicit;
        return v;
    }
    case K::Variable: return declaredVariable(e.name);
    case K::GlobalVar: {
        const std::string& n = e.name;
        if (n == "@@VERSION") return Value::string(server().config().version, TypeKind::NVarChar, currentCollation());
        if (n == "@@SERVERNAME") return Value::string(server().name(), TypeKind::NVarChar, currentCollation());
        if (n == "@@ROWCOUNT") return Value::integer(m_session.lastRowCount);
        if (n == "@@ERROR") return Value::integer(m_session.lastError);
        if (n == "@@TRANCOUNT") return Value::integer(m_session.tranCount);
        if (n == "@@NESTLEVEL") return Value::integer(m_nestLevel);
        if (n == "@@SPID") return Value::integer(51, TypeKind::SmallInt);
        if (n == "@@IDENTITY")
            return m_session.lastIdentity ? Value::decimal(*m_session.lastIdentity, 38, 0)
                                          : Value::null(SqlType::decimal(38, 0));
        if (n == "@@LANGUAGE") return Value::string("us_english", TypeKind::NVarChar, currentCollation());
        if (n == "@@MAX_PRECISION") return Value::integer(38, TypeKind::TinyInt);
        throw SqlError(137, "Must declare the scalar variable \"" + n + "\".", 15, 2);
    }
    case K::Unary: {
        Value v = eval(*e.args[0], scope);
        if (e.op == '-') return negate(v);
        if (e.op == '~') return bitwiseNot(v);
        return v;
    }
    case K::Binary: {
        // A NULL written as such takes its partner's type: 'a' + NULL is a varchar.
        if (e.args[0]->kind == K::Null || e.args[1]->kind == K::Null) {
            eval(*e.args[e.args[0]->kind == K::Null ? 1 : 0], scope);
            return Value::null(typeOf(e, scope).type);
        }
        Value a = eval(*e.args[0], scope);
        Value b = eval(*e.args[1], scope);
        return arithmetic(e.op, a, b, m_session.dateFormat);
    }
    case K::Compare:
    case K::And:
    case K::Or:
    case K::Not:
    case K::IsNull:
    case K::Like:
    case K::InList:
    case K::InSubquery:
    case K::Between:
    case K::Exists: {
        auto b = evalPredicate(e, scope);
        return b ? Value::bit(*b) : Value::null(SqlType::of(TypeKind::Bit));
    }
    case K::Subquery: {
        Relation scratch;
        const Relation& r = subqueryResult(*e.subquery, scope, scratch);
        if (r.columns.size() != 1)
            throw SqlError(116, "Only one expression can be specified in the select list when the subquery is not "
                                "introduced with EXISTS.", 16, 1);
        if (r.rows.empty()) return Value::null(r.columns[0].type);
        if (r.rows.size() > 1)
            throw SqlError(512, "Subquery returned more than 1 value. This is not permitted when the subquery follows "
                                "=, !=, <, <= , >, >= or when the subquery is used as an expression.", 16, 1);
        return r.rows[0][0];
    }
    case K::Function: return evalFunction(e, scope);
    case K::Star: return Value::integer(1);
    case K::Case: {
        size_t i = 0;
        Value operand;
        if (e.hasOperand) operand = eval(*e.args[i++], scope);
        size_t end = e.args.size() - (e.hasElse ? 1 : 0);
        SqlType t = typeOf(e, scope).type;
        for (; i + 1 < end; i += 2) {
            bool hit;
            if (e.hasOperand) {
                Value w = eval(*e.args[i], scope);
                hit = !operand.isNull() && !w.isNull() && compareValues(operand, w, std::nullopt, m_session.dateFormat) == 0;
            } else {
                hit = evalPredicate(*e.args[i], scope).value_or(false);
            }
            if (hit) return coerce(eval(*e.args[i + 1], scope), t, m_session.dateFormat);
        }
        if (e.hasElse) return coerce(eval(*e.args.back(), scope), t, m_session.dateFormat);
        return Value::null(t);
    }
    case K::Cast: {
        Value v = eval(*e.args[0], scope);
        int style = 0;
        if (e.args.size() > 1) {
            Value s = eval(*e.args[1], scope);
            if (!s.isNull()) style = int(convertValue(s, SqlType::of(TypeKind::Int)).asInt64());
        }
        SqlType t = castTarget(e);
        if (v.isNull()) return Value::null(t);
        if (t.isCharacter() && !(v.type.isCharacter())) t.collation = currentCollation();
        else if (t.isCharacter()) t.collation = v.type.collation;
        Value out;
        if (e.tryConvert) {
            try {
                out = convertValue(v, t, style, m_session.dateFormat);
            } catch (const SqlError&) {
                return Value::null(t);
            }
        } else {
            out = convertValue(v, t, style, m_session.dateFormat);
        }
        out.strength = v.strength;
        return out;
    }
    case K::Collate: {
        Value v = eval(*e.args[0], scope);
        auto c = findCollation(e.collation);
        if (!c) throw SqlError(448, "Invalid collation '" + e.collation + "'.", 16, 1);
        if (!v.type.isCharacter() && !v.isNull())
            throw SqlError(447, "Expression type " + v.type.typeName() + " is invalid for COLLATE clause.", 16, 1);
        v.type.collation = *c;
        v.strength = CollationStrength::Explicit;
        return v;
    }
    }
    return Value();
}

std::optional<bool> Executor::evalPredicate(const ast::Expr& e, const Scope& scope)
{
    using K = ast::ExprKind;
    DateFormat df = m_session.dateFormat;
    switch (e.kind) {
    case K::Compare: {
        Value a = eval(*e.args[0], scope);
        Value b = eval(*e.args[1], scope);
        if (a.isNull() || b.isNull()) return std::nullopt;
        int c = compareValues(a, b, std::nullopt, df);
        const std::string& op = e.cmp;
        if (op == "=") return c == 0;
        if (op == "<>" || op == "!=") return c != 0;
        if (op == "<") return c < 0;
        if (op == ">") return c > 0;
        if (op == "<=" || op == "!>") return c <= 0;
        if (op == ">=" || op == "!<") return c >= 0;
        return std::nullopt;
    }
    case K::And: {
        auto a = evalPredicate(*e.args[0], scope);
        if (a && !*a) return false;
        auto b = evalPredicate(*e.args[1], scope);
        if (b && !*b) return false;
        if (a && b) return true;
        return std::nullopt;
    }
    case K::Or: {
        auto a = evalPredicate(*e.args[0], scope);
        if (a && *a) return true;
        auto b = evalPredicate(*e.args[1], scope);
        if (b && *b) return true;
        if (a && b) return false;
        return std::nullopt;
    }
    case K::Not: {
        auto a = evalPredicate(*e.args[0], scope);
        if (!a) return std::nullopt;
        return !*a;
    }
    case K::IsNull: {
        bool isNull = eval(*e.args[0], scope).isNull();
        return e.negated ? !isNull : isNull;
    }
    case K::Like: {
        Value text = eval(*e.args[0], scope);
        Value pattern = eval(*e.args[1], scope);
        if (text.isNull() || pattern.isNull()) return std::nullopt;
        CollationId coll = currentCollation();
        if (text.type.isCharacter() && pattern.type.isCharacter()) coll = comparisonCollation(text, pattern);
        else if (text.type.isCharacter()) coll = text.type.collation;
        auto asText = [&](const Value& v) {
            return v.type.isCharacter() ? v.asString()
                                        : convertValue(v, SqlType::varchar(8000, coll), 0, df).asString();
        };
        std::optional<char32_t> escape;
        if (e.args.size() > 2) {
            Value esc = eval(*e.args[2], scope);
            auto u = utf8ToUtf32(asText(esc));
            if (u.size() != 1) throw SqlError(506, "The invalid escape character \"" + asText(esc) +
                                                       "\" was specified in a LIKE predicate.", 16, 1);
            escape = u[0];
        }
        bool m = likeMatch(asText(text), asText(pattern), coll, escape);
        return e.negated ? !m : m;
    }
    case K::InList: {
        Value v = eval(*e.args[0], scope);
        if (v.isNull()) return std::nullopt;
        bool sawNull = false;
        for (size_t i = 1; i < e.args.size(); ++i) {
            Value item = eval(*e.args[i], scope);
            if (item.isNull()) {
                sawNull = true;
                continue;
            }
            if (compareValues(v, item, std::nullopt, df) == 0) return !e.negated;
        }
        if (sawNull) return std::nullopt;
        return e.negated;
    }
    case K::InSubquery: {
        Value v = eval(*e.args[0], scope);
        Relation scratch;
        const Relation& r = subqueryResult(*e.subquery, scope, scratch);
        if (r.columns.size() != 1)
            throw SqlError(116, "Only one expression can be specified in the select list when the subquery is not "
                                "introduced with EXISTS.", 16, 1);
        if (v.isNull()) return r.rows.empty() ? std::optional<bool>(e.negated) : std::nullopt;
        bool sawNull = false;
        for (const auto& row : r.rows) {
            if (row[0].isNull()) {
                sawNull = true;
                continue;
            }
            if (compareValues(v, row[0], std::nullopt, df) == 0) return !e.negated;
        }
        if (sawNull) return std::nullopt;
        return e.negated;
    }
    case K::Between: {
        Value v = eval(*e.args[0], scope);
        Value lo = eval(*e.args[1], scope);
        Value hi = eval(*e.args[2], scope);
        if (v.isNull() || lo.isNull() || hi.isNull()) return std::nullopt;
        bool in = compareValues(v, lo, std::nullopt, df) >= 0 && compareValues(v, hi, std::nullopt, df) <= 0;
        return e.negated ? !in : in;
    }
    case K::Exists: {
        Relation scratch;
        const Relation& r = subqueryResult(*e.subquery, scope, scratch);
        return !r.rows.empty();
    }
    default:
        throw SqlError(4145, "An expression of non-boolean type specified in a context where a condition is expected, "
                             "near '" + (e.text.empty() ? std::string(")") : e.text) + "'.", 15, 1);
    }
}

ExprType Executor::typeOf(const ast::Expr& e, const Scope& scope)
{
    using K = ast::ExprKind;
    switch (e.kind) {
    case K::Literal: return {e.literal.type, e.literal.isNull()};
    case K::Null: return {SqlType::of(TypeKind::Int), true};
    case K::Column: {
        auto [s, index] = resolveColumn(e, scope);
        const RelColumn& c = s->rel->columns[size_t(index)];
        return {c.type, c.nullable};
    }
    case K::Variable: return {eval(e, scope).type, true};
    case K::GlobalVar: {
        if (e.name == "@@VERSION") return {SqlType::nvarchar(300, currentCollation()), false};
        if (e.name == "@@SERVERNAME" || e.name == "@@LANGUAGE") return {SqlType::nvarchar(128, currentCollation()), true};
        return {eval(e, scope).type, true};
    }
    case K::Unary: return typeOf(*e.args[0], scope);
    case K::Binary: {
        ExprType a = typeOf(*e.args[0], scope);
        ExprType b = typeOf(*e.args[1], scope);
        if (e.args[0]->kind == K::Null) return {b.type, true};
        if (e.args[1]->kind == K::Null) return {a.type, true};
        return {arithmeticResultType(e.op, a.type, b.type), a.nullable || b.nullable};
    }
    case K::Subquery: {
        Relation r = runSelect(*e.subquery, &scope, true);
        if (r.columns.empty()) return {SqlType::of(TypeKind::Int), true};
        return {r.columns[0].type, true};
    }
    case K::Function: return functionType(e, scope);
    case K::Case: {
        size_t first = e.hasOperand ? 2 : 1;
        SqlType best;
        bool have = false, nullable = !e.hasElse;
        auto consider = [&](const ast::Expr& x) {
            ExprType t = typeOf(x, scope);
            nullable = nullable || t.nullable;
            if (x.kind == K::Null) return;
            best = have ? combinedType(best, t.type) : t.type;
            have = true;
        };
        size_t end = e.args.size() - (e.hasElse ? 1 : 0);
        for (size_t i = first; i < end; i += 2) consider(*e.args[i]);
        if (e.hasElse) consider(*e.args.back());
        if (!have) {
            if (server().is2000())
                throw SqlError(8133, "None of the result expressions in a CASE specification can be NULL.", 16, 1);
            throw SqlError(8133, "At least one of the result expressions in a CASE specification must be an expression "
                                 "other than the NULL constant.", 16, 1);
        }
        return {best, nullable};
    }
    case K::Cast: {
        ExprType a = typeOf(*e.args[0], scope);
        SqlType t = castTarget(e);
        if (t.isCharacter()) t.collation = a.type.isCharacter() ? a.type.collation : currentCollation();
        return {t, a.nullable || e.tryConvert};
    }
    case K::Collate: {
        ExprType a = typeOf(*e.args[0], scope);
        if (auto c = findCollation(e.collation)) a.type.collation = *c;
        return a;
    }
    case K::Star: return {SqlType::of(TypeKind::Int), false};
    default: return {SqlType::of(TypeKind::Bit), true};
    }
}

} // namespace sqlsim
