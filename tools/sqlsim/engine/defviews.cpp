// The catalog views that describe tables' definitions: on SQL Server 2000 its
// system tables (syscolumns, systypes, syscomments, sysindexes, sysindexkeys),
// kept by later releases as compatibility views; from 2005 the sys views
// (tables, columns, types, computed_columns, default_constraints,
// check_constraints, indexes, index_columns).

#include "executor.h"

#include "server.h"
#include "view_builder.h"
#include "../core/text.h"

namespace sqlsim {

namespace {

SqlType tiny() { return SqlType::of(TypeKind::TinyInt); }
SqlType small() { return SqlType::of(TypeKind::SmallInt); }
SqlType integer() { return SqlType::of(TypeKind::Int); }
SqlType bit() { return SqlType::of(TypeKind::Bit); }
Value i8(int64_t v) { return Value::integer(v, TypeKind::TinyInt); }
Value i16(int64_t v) { return Value::integer(v, TypeKind::SmallInt); }
Value i32(int64_t v) { return Value::integer(v); }

// The system types: the id both releases give them, and the release that brought them.
struct SystemType {
    const char* name;
    int id;
    TypeKind kind;
    int major;
};
const SystemType kTypes[] = {
    {"image", 34, TypeKind::Image, 8},          {"text", 35, TypeKind::Text, 8},
    {"uniqueidentifier", 36, TypeKind::UniqueIdentifier, 8}, {"date", 40, TypeKind::Date, 10},
    {"time", 41, TypeKind::Time, 10},           {"datetime2", 42, TypeKind::DateTime2, 10},
    {"datetimeoffset", 43, TypeKind::DateTimeOffset, 10}, {"tinyint", 48, TypeKind::TinyInt, 8},
    {"smallint", 52, TypeKind::SmallInt, 8},    {"int", 56, TypeKind::Int, 8},
    {"smalldatetime", 58, TypeKind::SmallDateTime, 8}, {"real", 59, TypeKind::Real, 8},
    {"money", 60, TypeKind::Money, 8},          {"datetime", 61, TypeKind::DateTime, 8},
    {"float", 62, TypeKind::Float, 8},          {"ntext", 99, TypeKind::NText, 8},
    {"bit", 104, TypeKind::Bit, 8},             {"decimal", 106, TypeKind::Decimal, 8},
    {"numeric", 108, TypeKind::Decimal, 8},     {"smallmoney", 122, TypeKind::SmallMoney, 8},
    {"bigint", 127, TypeKind::BigInt, 8},       {"varbinary", 165, TypeKind::VarBinary, 8},
    {"varchar", 167, TypeKind::VarChar, 8},     {"binary", 173, TypeKind::Binary, 8},
    {"char", 175, TypeKind::Char, 8},           {"timestamp", 189, TypeKind::Timestamp, 8},
    {"nvarchar", 231, TypeKind::NVarChar, 8},   {"nchar", 239, TypeKind::NChar, 8},
};

int typeId(const SqlType& t)
{
    if (t.kind == TypeKind::Decimal) return t.length == SqlType::kNumeric ? 108 : 106;
    for (const auto& st : kTypes)
        if (st.kind == t.kind) return st.id;
    return 56;
}

// Bytes a column takes as the catalog gives them: -1 for (max), twice the
// characters for Unicode, 16 for the text pointer of text, ntext and image.
int64_t maxLength(const SqlType& t)
{
    if (t.kind == TypeKind::Text || t.kind == TypeKind::NText || t.kind == TypeKind::Image) return 16;
    if (t.isCharacter() || t.isBinary()) {
        if (t.kind == TypeKind::Timestamp) return 8;
        if (t.length < 0) return -1;
        return t.isUnicode() ? t.length * 2 : t.length;
    }
    return t.fixedSize();
}

int64_t precisionOf(const SqlType& t)
{
    switch (t.kind) {
    case TypeKind::TinyInt: return 3;
    case TypeKind::SmallInt: return 5;
    case TypeKind::Int: return 10;
    case TypeKind::BigInt: return 19;
    case TypeKind::Bit: return 1;
    case TypeKind::Decimal: return t.precision;
    case TypeKind::Money: return 19;
    case TypeKind::SmallMoney: return 10;
    case TypeKind::Float: return 53;
    case TypeKind::Real: return 24;
    case TypeKind::DateTime: return 23;
    case TypeKind::SmallDateTime: return 16;
    case TypeKind::Date: return 10;
    case TypeKind::Time: return t.scale == 0 ? 8 : 9 + t.scale;
    case TypeKind::DateTime2: return t.scale == 0 ? 19 : 20 + t.scale;
    case TypeKind::DateTimeOffset: return t.scale == 0 ? 26 : 27 + t.scale;
    default: return 0;
    }
}

int64_t scaleOf(const SqlType& t)
{
    switch (t.kind) {
    case TypeKind::Decimal: case TypeKind::Time: case TypeKind::DateTime2: case TypeKind::DateTimeOffset: return t.scale;
    case TypeKind::Money: case TypeKind::SmallMoney: return 4;
    case TypeKind::DateTime: return 3;
    default: return 0;
    }
}

// The text the catalog keeps of an expression: wrapped in parentheses, unless
// it was written wrapped.
std::string definitionText(const std::string& written)
{
    if (written.size() >= 2 && written.front() == '(' && written.back() == ')') {
        int depth = 0;
        bool quoted = false, wrapped = true;
        for (size_t i = 0; i < written.size() && wrapped; ++i) {
            char ch = written[i];
            if (ch == '\'') quoted = !quoted;
            if (quoted) continue;
            if (ch == '(') ++depth;
            if (ch == ')' && --depth == 0 && i + 1 < written.size()) wrapped = false;
        }
        if (wrapped) return written;
    }
    return "(" + written + ")";
}

std::vector<const Table*> userTables(const Database& db)
{
    std::vector<const Table*> out;
    for (const auto& t : db.objects)
        if (!t->isView) out.push_back(t.get());
    return out;
}

} // namespace

std::optional<Relation> Executor::definitionView(Database& db, const std::string& schema, const std::string& name)
{
    CollationId c = db.collation;
    bool is2000 = server().is2000();
    int major = server().majorVersion();
    auto named = [&](const char* s, const char* n) { return equalStrings(schema, s, c) && equalStrings(name, n, c); };
    auto compat = [&](const char* n) { return named("dbo", n) || (!is2000 && named("sys", n)); };
    auto catalog = [&](const char* n) { return !is2000 && named("sys", n); };
    ViewBuilder v(c);
    auto collationOf = [&](const SqlType& t) {
        return t.isCharacter() ? v.str(collationById(t.collation).name) : v.nstr(std::nullopt);
    };

    if (compat("syscolumns")) {
        v.col("name", sysname(c));
        v.col("id", integer(), false);
        v.col("xtype", tiny(), false);
        v.col("typestat", tiny());
        v.col("xusertype", small());
        v.col("length", small(), false);
        v.col("xprec", tiny(), false);
        v.col("xscale", tiny(), false);
        v.col("colid", small(), false);
        v.col("colorder", small(), false);
        v.col("cdefault", integer(), false);
        v.col("domain", integer(), false);
        v.col("number", small());
        v.col("status", tiny());
        v.col("collation", sysname(c));
        v.col("prec", small());
        v.col("scale", integer());
        v.col("iscomputed", integer());
        v.col("isoutparam", integer());
        v.col("isnullable", integer());
        for (const Table* t : userTables(db))
            for (size_t i = 0; i < t->columns.size(); ++i) {
                const Column& col = t->columns[i];
                int id = typeId(col.type);
                // status 0x08: allows NULL; 0x80: identity.
                int status = (col.nullable ? 8 : 0) | (col.identity ? 128 : 0);
                int64_t prec = col.type.isCharacter() ? (col.type.length < 0 ? -1 : col.type.length) : precisionOf(col.type);
                v.rel.rows.push_back({v.str(col.name), i32(t->objectId), i8(id), i8(0), i16(id), i16(maxLength(col.type)),
                                      i8(precisionOf(col.type)), i8(scaleOf(col.type)), i16(int64_t(i + 1)), i16(int64_t(i + 1)),
                                      i32(col.defaultValue ? col.defaultObjectId : 0), i32(0), i16(0), i8(status),
                                      collationOf(col.type), i16(prec), i32(scaleOf(col.type)), i32(col.isComputed() ? 1 : 0),
                                      i32(0), i32(col.nullable ? 1 : 0)});
            }
        return std::move(v.rel);
    }
    if (compat("systypes") || catalog("types")) {
        bool sys = catalog("types");
        v.col("name", sysname(c), false);
        if (sys) {
            v.col("system_type_id", tiny(), false);
            v.col("user_type_id", integer(), false);
            v.col("schema_id", integer(), false);
            v.col("principal_id", integer());
            v.col("max_length", small(), false);
            v.col("precision", tiny(), false);
            v.col("scale", tiny(), false);
            v.col("collation_name", sysname(c));
            v.col("is_nullable", bit());
            v.col("is_user_defined", bit(), false);
            v.col("is_assembly_type", bit(), false);
            v.col("default_object_id", integer(), false);
            v.col("rule_object_id", integer(), false);
        } else {
            v.col("xtype", tiny(), false);
            v.col("status", tiny());
            v.col("xusertype", small());
            v.col("length", small(), false);
            v.col("xprec", tiny(), false);
            v.col("xscale", tiny(), false);
            v.col("tdefault", integer(), false);
            v.col("domain", integer(), false);
            v.col("uid", small());
            v.col("usertype", small());
            v.col("variable", bit(), false);
            v.col("allownulls", bit());
            v.col("type", tiny(), false);
            v.col("prec", small());
            v.col("scale", tiny());
            v.col("collation", sysname(c));
        }
        auto add = [&](const std::string& n, int sysId, int userId, const SqlType& t) {
            bool variable = t.kind == TypeKind::VarChar || t.kind == TypeKind::NVarChar || t.kind == TypeKind::VarBinary;
            CollationId dc = server().config().collation;
            Value coll = t.isCharacter() ? v.str(collationById(dc).name) : v.nstr(std::nullopt);
            if (sys)
                v.rel.rows.push_back({v.str(n), i8(sysId), i32(userId), i32(4), Value::null(integer()), i16(maxLength(t)),
                                      i8(precisionOf(t)), i8(scaleOf(t)), coll, Value::bit(true), Value::bit(false),
                                      Value::bit(false), i32(0), i32(0)});
            else
                v.rel.rows.push_back({v.str(n), i8(sysId), i8(0), i16(userId), i16(maxLength(t)), i8(precisionOf(t)),
                                      i8(scaleOf(t)), i32(0), i32(0), i16(4), i16(0), Value::bit(variable), Value::bit(true),
                                      i8(0), i16(precisionOf(t)), i8(scaleOf(t)), coll});
        };
        for (const auto& st : kTypes) {
            if (st.major > major) continue;
            SqlType t = SqlType::of(st.kind);
            if (st.kind == TypeKind::Decimal) t = SqlType::decimal(18, 0);
            add(st.name, st.id, st.id, t);
        }
        add("sysname", 231, 256, SqlType::nvarchar(128, server().config().collation));
        return std::move(v.rel);
    }
    if (compat("syscomments")) {
        v.col("id", integer(), false);
        v.col("number", small());
        v.col("colid", small(), false);
        v.col("status", small(), false);
        v.col("texttype", small());
        v.col("language", small());
        v.col("encrypted", bit(), false);
        v.col("compressed", bit(), false);
        v.col("text", SqlType::nvarchar(4000, c));
        auto add = [&](int64_t id, int64_t number, const std::string& text) {
            v.rel.rows.push_back({i32(id), i16(number), i16(1), i16(0), i16(2), i16(0), Value::bit(false), Value::bit(false),
                                  v.str(text)});
        };
        for (const Table* t : userTables(db)) {
            // A computed column's text belongs to its table, numbered by the column.
            for (size_t i = 0; i < t->columns.size(); ++i)
                if (t->columns[i].isComputed()) add(t->objectId, int64_t(i + 1), definitionText(t->columns[i].computedText));
            for (const auto& col : t->columns)
                if (col.defaultValue) add(col.defaultObjectId, 0, definitionText(col.defaultText));
            for (const auto& ck : t->checks) add(ck.objectId, 0, definitionText(ck.text));
        }
        return std::move(v.rel);
    }
    if (compat("sysindexes")) {
        v.col("id", integer(), false);
        v.col("status", integer(), false);
        v.col("indid", small(), false);
        v.col("keycnt", small(), false);
        v.col("groupid", small(), false);
        v.col("dpages", integer(), false);
        v.col("reserved", integer(), false);
        v.col("used", integer(), false);
        v.col("rowcnt", SqlType::of(TypeKind::BigInt), false);
        v.col("rowmodctr", integer(), false);
        v.col("OrigFillFactor", tiny(), false);
        v.col("name", sysname(c));
        v.col("rows", integer());
        for (const Table* t : userTables(db)) {
            auto ids = t->indexIds();
            bool clustered = !ids.empty() && ids.front().indexId == 1;
            auto add = [&](int64_t indid, int32_t status, size_t keys, const std::string& n) {
                v.rel.rows.push_back({i32(t->objectId), i32(status), i16(indid), i16(int64_t(keys)), i16(1), i32(0), i32(0), i32(0),
                                      Value::integer(int64_t(t->rows.size()), TypeKind::BigInt), i32(0), i8(0), v.str(n),
                                      i32(int64_t(t->rows.size()))});
            };
            if (!clustered) add(0, 0, 0, t->name);
            for (const auto& e : ids) {
                // status: 2 unique, 16 clustered, 2048 a primary key's, 4096 a UNIQUE constraint's.
                bool pk = e.index == nullptr;
                int32_t status = (pk || e.index->unique ? 2 : 0) | (e.indexId == 1 ? 16 : 0) | (pk ? 2048 : 0) |
                                 (!pk && e.index->isConstraint() ? 4096 : 0);
                add(e.indexId, status, pk ? t->primaryKey.size() : e.index->keys.size(), pk ? t->primaryKeyName : e.index->name);
            }
        }
        return std::move(v.rel);
    }
    if (compat("sysindexkeys")) {
        v.col("id", integer(), false);
        v.col("indid", small(), false);
        v.col("colid", small(), false);
        v.col("keyno", small(), false);
        for (const Table* t : userTables(db))
            for (const auto& e : t->indexIds()) {
                size_t n = e.index ? e.index->keys.size() : t->primaryKey.size();
                for (size_t k = 0; k < n; ++k) {
                    const std::string& col = e.index ? e.index->keys[k].column : t->primaryKey[k];
                    v.rel.rows.push_back({i32(t->objectId), i16(e.indexId), i16(t->findColumn(col, c) + 1), i16(int64_t(k + 1))});
                }
            }
        return std::move(v.rel);
    }
    if (is2000) return std::nullopt;

    auto objectRow = [&](const std::string& n, int64_t id, const std::string& s, int64_t parent, const char* type,
                         const char* desc) {
        return Row{v.str(n), i32(id), Value::null(integer()), i32(schemaId(db, s)), i32(parent),
                   Value::string(type, TypeKind::Char, c), v.str(desc), Value::dateTime(db.created), Value::dateTime(db.created),
                   Value::bit(false), Value::bit(false), Value::bit(false)};
    };

    if (catalog("tables")) {
        v.objectColumns();
        for (const Table* t : userTables(db)) v.rel.rows.push_back(objectRow(t->name, t->objectId, t->schema, 0, "U ", "USER_TABLE"));
        return std::move(v.rel);
    }
    if (catalog("columns") || catalog("computed_columns")) {
        bool computed = catalog("computed_columns");
        v.col("object_id", integer(), false);
        v.col("name", sysname(c));
        v.col("column_id", integer(), false);
        v.col("system_type_id", tiny(), false);
        v.col("user_type_id", integer(), false);
        v.col("max_length", small(), false);
        v.col("precision", tiny(), false);
        v.col("scale", tiny(), false);
        v.col("collation_name", sysname(c));
        v.col("is_nullable", bit());
        v.col("is_ansi_padded", bit(), false);
        v.col("is_rowguidcol", bit(), false);
        v.col("is_identity", bit(), false);
        v.col("is_computed", bit(), false);
        if (computed) {
            v.col("definition", SqlType::nvarchar(-1, c));
            v.col("uses_database_collation", bit());
            v.col("is_persisted", bit(), false);
        }
        for (const auto& t : db.objects) {
            std::vector<std::pair<std::string, ExprType>> viewColumns;
            if (t->isView) {
                if (computed) continue;
                Relation r = readNamed(qualifiedName(db.name, t->schema, t->name), "");
                for (const auto& rc : r.columns) viewColumns.push_back({rc.name, {rc.type, rc.nullable}});
            }
            size_t n = t->isView ? viewColumns.size() : t->columns.size();
            for (size_t i = 0; i < n; ++i) {
                const Column* col = t->isView ? nullptr : &t->columns[i];
                if (computed && !col->isComputed()) continue;
                const SqlType& ty = col ? col->type : viewColumns[i].second.type;
                bool nullable = col ? col->nullable : viewColumns[i].second.nullable;
                int id = typeId(ty);
                Row row{i32(t->objectId), v.str(col ? col->name : viewColumns[i].first), i32(int64_t(i + 1)), i8(id), i32(id),
                        i16(maxLength(ty)), i8(precisionOf(ty)), i8(scaleOf(ty)), collationOf(ty), Value::bit(nullable),
                        Value::bit(ty.isCharacter() || ty.isBinary()), Value::bit(false), Value::bit(col && col->identity),
                        Value::bit(col && col->isComputed())};
                if (computed) {
                    row.push_back(v.str(definitionText(col->computedText)));
                    row.push_back(Value::bit(false));
                    row.push_back(Value::bit(col->persisted));
                }
                v.rel.rows.push_back(std::move(row));
            }
        }
        return std::move(v.rel);
    }
    if (catalog("default_constraints")) {
        v.objectColumns();
        v.col("parent_column_id", integer(), false);
        v.col("definition", SqlType::nvarchar(-1, c));
        v.col("is_system_named", bit(), false);
        for (const Table* t : userTables(db))
            for (size_t i = 0; i < t->columns.size(); ++i) {
                const Column& col = t->columns[i];
                if (!col.defaultValue) continue;
                Row row = objectRow(col.defaultName, col.defaultObjectId, t->schema, t->objectId, "D ", "DEFAULT_CONSTRAINT");
                row.push_back(i32(int64_t(i + 1)));
                row.push_back(v.str(definitionText(col.defaultText)));
                row.push_back(Value::bit(false));
                v.rel.rows.push_back(std::move(row));
            }
        return std::move(v.rel);
    }
    if (catalog("check_constraints")) {
        v.objectColumns();
        v.col("is_disabled", bit(), false);
        v.col("is_not_for_replication", bit(), false);
        v.col("is_not_trusted", bit(), false);
        v.col("parent_column_id", integer(), false);
        v.col("definition", SqlType::nvarchar(-1, c));
        v.col("uses_database_collation", bit());
        v.col("is_system_named", bit(), false);
        for (const Table* t : userTables(db))
            for (const auto& ck : t->checks) {
                Row row = objectRow(ck.name, ck.objectId, t->schema, t->objectId, "C ", "CHECK_CONSTRAINT");
                for (bool b : {false, false, false}) row.push_back(Value::bit(b));
                row.push_back(i32(ck.column.empty() ? 0 : t->findColumn(ck.column, c) + 1));
                row.push_back(v.str(definitionText(ck.text)));
                row.push_back(Value::bit(true));
                row.push_back(Value::bit(false));
                v.rel.rows.push_back(std::move(row));
            }
        return std::move(v.rel);
    }
    if (catalog("indexes")) {
        v.col("object_id", integer(), false);
        v.col("name", sysname(c));
        v.col("index_id", integer(), false);
        v.col("type", tiny(), false);
        v.col("type_desc", SqlType::nvarchar(60, c));
        v.col("is_unique", bit());
        v.col("data_space_id", integer());
        v.col("ignore_dup_key", bit());
        v.col("is_primary_key", bit());
        v.col("is_unique_constraint", bit());
        v.col("fill_factor", tiny(), false);
        v.col("is_padded", bit());
        v.col("is_disabled", bit());
        v.col("is_hypothetical", bit());
        v.col("allow_row_locks", bit());
        v.col("allow_page_locks", bit());
        for (const Table* t : userTables(db)) {
            auto ids = t->indexIds();
            auto add = [&](int64_t id, std::optional<std::string> n, bool unique, bool pk, bool uq) {
                int type = id == 0 ? 0 : id == 1 ? 1 : 2;
                const char* desc = type == 0 ? "HEAP" : type == 1 ? "CLUSTERED" : "NONCLUSTERED";
                v.rel.rows.push_back({i32(t->objectId), v.nstr(n), i32(id), i8(type), v.str(desc), Value::bit(unique), i32(1),
                                      Value::bit(false), Value::bit(pk), Value::bit(uq), i8(0), Value::bit(false),
                                      Value::bit(false), Value::bit(false), Value::bit(true), Value::bit(true)});
            };
            if (ids.empty() || ids.front().indexId != 1) add(0, std::nullopt, false, false, false);
            for (const auto& e : ids) {
                bool pk = e.index == nullptr;
                add(e.indexId, pk ? t->primaryKeyName : e.index->name, pk || e.index->unique, pk, !pk && e.index->isConstraint());
            }
        }
        return std::move(v.rel);
    }
    if (catalog("index_columns")) {
        v.col("object_id", integer(), false);
        v.col("index_id", integer(), false);
        v.col("index_column_id", integer(), false);
        v.col("column_id", integer(), false);
        v.col("key_ordinal", tiny(), false);
        v.col("partition_ordinal", tiny(), false);
        v.col("is_descending_key", bit());
        v.col("is_included_column", bit());
        for (const Table* t : userTables(db))
            for (const auto& e : t->indexIds()) {
                size_t n = e.index ? e.index->keys.size() : t->primaryKey.size();
                int64_t position = 0;
                for (size_t k = 0; k < n; ++k) {
                    const std::string& col = e.index ? e.index->keys[k].column : t->primaryKey[k];
                    bool desc = e.index ? e.index->keys[k].descending : k < t->primaryKeyDescending.size() && t->primaryKeyDescending[k];
                    v.rel.rows.push_back({i32(t->objectId), i32(e.indexId), i32(++position), i32(t->findColumn(col, c) + 1),
                                          i8(int64_t(k + 1)), i8(0), Value::bit(desc), Value::bit(false)});
                }
                if (e.index)
                    for (const auto& col : e.index->included)
                        v.rel.rows.push_back({i32(t->objectId), i32(e.indexId), i32(++position), i32(t->findColumn(col, c) + 1),
                                              i8(0), i8(0), Value::bit(false), Value::bit(true)});
            }
        return std::move(v.rel);
    }
    return std::nullopt;
}

} // namespace sqlsim
