#include "catalog_procedures.h"
#include "catalog_procedures_internal.h"
#include "catalog_types.h"

#include <algorithm>

namespace sqlsim {

using namespace catalogproc;

namespace {

int odbcVersionOf(const Value& v)
{
    if (v.isNull()) return 2;
    try {
        return std::stoi(textOf(v));
    } catch (...) {
        return 2;
    }
}

Value smallOrNull(const std::optional<int64_t>& v)
{
    return v ? Value::integer(*v, TypeKind::SmallInt) : Value::null(SqlType::of(TypeKind::SmallInt));
}

Value intOrNull(const std::optional<int64_t>& v)
{
    return v ? Value::integer(*v) : Value::null(SqlType::of(TypeKind::Int));
}

} // namespace

void columnsProcedure(Executor& ex, std::vector<Value>& a, const std::vector<RpcParam>& given)
{
    if (ex.server().is2000())
        for (const auto& p : given)
            if (iequalsAscii(p.name, "@fUsePattern") || iequalsAscii(p.name, "fUsePattern"))
                throw SqlError(8145, "@fUsePattern is not a parameter for procedure sp_columns.", 16, 1);
    Database& db = qualifiedDatabase(ex, a[2]);
    const CollationId coll = ex.currentCollation();
    const int odbc = odbcVersionOf(a[4]);
    const bool usePattern = a[5].isNull() || textOf(a[5]) != "0";
    const std::string tableName = textOf(a[0]), owner = textOf(a[1]), columnName = textOf(a[3]);
    auto matches = [&](const std::string& value, const std::string& pattern, bool given) {
        if (!given) return true;
        return usePattern ? likeMatch(value, pattern, db.collation, std::nullopt) : equalStrings(value, pattern, db.collation);
    };
    const bool wildName = usePattern && tableName.find_first_of("%_[") != std::string::npos;

    SqlType sysname = SqlType::nvarchar(128, coll);
    const SqlType smallint = SqlType::of(TypeKind::SmallInt), integer = SqlType::of(TypeKind::Int);
    Relation rel;
    rel.columns = {column("TABLE_QUALIFIER", sysname, true), column("TABLE_OWNER", sysname, true),
                   column("TABLE_NAME", sysname, true),      column("COLUMN_NAME", sysname, true),
                   column("DATA_TYPE", smallint, true),      column("TYPE_NAME", sysname, true),
                   column("PRECISION", integer, true),       column("LENGTH", integer, true),
                   column("SCALE", smallint, true),          column("RADIX", smallint, true),
                   column("NULLABLE", smallint, true),       column("REMARKS", SqlType::varchar(254, coll), true),
                   column("COLUMN_DEF", SqlType::nvarchar(4000, coll), true),
                   column("SQL_DATA_TYPE", smallint, true),  column("SQL_DATETIME_SUB", smallint, true),
                   column("CHAR_OCTET_LENGTH", integer, true), column("ORDINAL_POSITION", integer, true),
                   column("IS_NULLABLE", SqlType::varchar(254, coll), true),
                   column("SS_DATA_TYPE", SqlType::of(TypeKind::TinyInt), true)};

    std::vector<const Table*> found;
    for (const auto& t : db.objects) {
        if (t->name.empty() || t->name[0] == '#') continue;
        if (!matches(t->name, tableName, true)) continue;
        if (!a[1].isNull()) {
            if (!matches(t->schema, owner, true)) continue;
        } else if (!wildName && !equalStrings(t->schema, "dbo", db.collation) && db.find("dbo", t->name)) {
            continue;  // the name alone means the database owner's object when there is one
        }
        found.push_back(t.get());
    }
    std::stable_sort(found.begin(), found.end(), [&](const Table* x, const Table* y) {
        int c = compareStrings(x->schema, y->schema, db.collation);
        if (c == 0) c = compareStrings(x->name, y->name, db.collation);
        return c < 0;
    });
    for (const Table* t : found) {
        struct Described { std::string name; SqlType type; bool nullable, identity; std::optional<std::string> def; };
        std::vector<Described> cols;
        if (t->isView) {
            Relation r = ex.readNamed(qualifiedName(db.name, t->schema, t->name), "");
            for (const auto& rc : r.columns) cols.push_back({rc.name, rc.type, rc.nullable, rc.identity, std::nullopt});
        } else {
            for (const auto& c : t->columns) {
                std::optional<std::string> def;
                if (c.defaultValue) def = "(" + c.defaultText + ")";
                cols.push_back({c.name, c.type, c.nullable, c.identity, def});
            }
        }
        for (size_t i = 0; i < cols.size(); ++i) {
            const Described& c = cols[i];
            if (!matches(c.name, columnName, !a[3].isNull())) continue;
            const OdbcColumnType o = odbcColumnType(c.type, c.nullable, c.identity);
            rel.rows.push_back({name(db.name, coll), name(t->schema, coll), name(t->name, coll), name(c.name, coll),
                                Value::integer(odbcDataType(o.dataType, odbc), TypeKind::SmallInt),
                                name(o.typeName, coll), intOrNull(o.precision), intOrNull(o.length),
                                smallOrNull(o.scale), smallOrNull(o.radix),
                                Value::integer(c.nullable ? 1 : 0, TypeKind::SmallInt),
                                Value::null(SqlType::varchar(254, coll)),
                                c.def ? Value::string(*c.def, TypeKind::NVarChar, coll) : Value::null(SqlType::nvarchar(4000, coll)),
                                Value::integer(odbcSqlDataType(o.dataType, odbc), TypeKind::SmallInt),
                                smallOrNull(odbcDatetimeSub(o.dataType, odbc)), intOrNull(o.octetLength),
                                Value::integer(int64_t(i + 1)),
                                Value::string(c.nullable ? "YES" : "NO", TypeKind::VarChar, coll),
                                Value::integer(o.ssDataType, TypeKind::TinyInt)});
        }
    }
    ex.sendResult(rel);
    ex.sendDone(0xC1, int64_t(rel.rows.size()));
}

namespace {

// sp_datatype_info (listing 0), or its _90 or _100 form, which releases before
// them do not have.
void datatypeListing(Executor& ex, std::vector<Value>& a, int listing)
{
    const int major = ex.server().majorVersion();
    if ((listing == 90 && major < 9) || (listing == 100 && major < 10))
        throw SqlError(2812, "Could not find stored procedure 'sp_datatype_info_" + std::to_string(listing) + "'.", 16, 62);
    const CollationId coll = ex.currentCollation();
    const int odbc = odbcVersionOf(a[1]);
    int wanted = 0;
    if (!a[0].isNull()) {
        try {
            wanted = std::stoi(textOf(a[0]));
        } catch (...) {
        }
    }
    const bool caseSensitive = collationById(ex.server().config().collation).caseSensitive;
    SqlType sysname = SqlType::nvarchar(128, coll), text32 = SqlType::varchar(32, coll);
    const SqlType smallint = SqlType::of(TypeKind::SmallInt), integer = SqlType::of(TypeKind::Int);
    Relation rel;
    rel.columns = {column("TYPE_NAME", sysname, false),         column("DATA_TYPE", smallint, false),
                   column("PRECISION", integer, true),           column("LITERAL_PREFIX", text32, true),
                   column("LITERAL_SUFFIX", text32, true),       column("CREATE_PARAMS", text32, true),
                   column("NULLABLE", smallint, false),          column("CASE_SENSITIVE", smallint, false),
                   column("SEARCHABLE", smallint, false),        column("UNSIGNED_ATTRIBUTE", smallint, true),
                   column("MONEY", smallint, false),             column("AUTO_INCREMENT", smallint, true),
                   column("LOCAL_TYPE_NAME", sysname, true),     column("MINIMUM_SCALE", smallint, true),
                   column("MAXIMUM_SCALE", smallint, true),      column("SQL_DATA_TYPE", smallint, false),
                   column("SQL_DATETIME_SUB", smallint, true),   column("NUM_PREC_RADIX", integer, true),
                   column("INTERVAL_PRECISION", smallint, true), column("USERTYPE", smallint, true)};
    auto text = [&](const char* s) { return s ? Value::string(s, TypeKind::VarChar, coll) : Value::null(text32); };
    auto small = [](int v) { return Value::integer(v, TypeKind::SmallInt); };
    auto smallOpt = [](const std::optional<int>& v) {
        return smallOrNull(v ? std::optional<int64_t>(*v) : std::nullopt);
    };
    std::vector<const OdbcTypeInfo*> types = odbcTypes(ex.server().majorVersion(), listing);
    // By DATA_TYPE as the client's ODBC version numbers it.
    std::stable_sort(types.begin(), types.end(), [&](const OdbcTypeInfo* x, const OdbcTypeInfo* y) {
        return odbcDataType(x->dataType, odbc) < odbcDataType(y->dataType, odbc);
    });
    for (const OdbcTypeInfo* t : types) {
        const int dataType = odbcDataType(t->dataType, odbc);
        if (wanted != 0 && dataType != wanted) continue;
        rel.rows.push_back({name(t->name, coll), small(dataType), Value::integer(t->precision), text(t->prefix),
                            text(t->suffix), text(t->createParams), small(t->nullable),
                            small(t->caseSensitive < 0 ? int(caseSensitive) : t->caseSensitive), small(t->searchable),
                            smallOpt(t->unsignedAttribute), small(t->money), smallOpt(t->autoIncrement),
                            name(t->name, coll), smallOpt(t->minimumScale), smallOpt(t->maximumScale),
                            small(odbcSqlDataType(t->dataType, odbc)), smallOpt(odbcDatetimeSub(t->dataType, odbc)),
                            t->radix ? Value::integer(*t->radix) : Value::null(integer),
                            Value::null(smallint), small(t->userType)});
    }
    ex.sendResult(rel);
    ex.sendDone(0xC1, int64_t(rel.rows.size()));
}

} // namespace

void datatypeInfoProcedure(Executor& ex, std::vector<Value>& a, const std::vector<RpcParam>&)
{
    datatypeListing(ex, a, 0);
}

void datatypeInfo90Procedure(Executor& ex, std::vector<Value>& a, const std::vector<RpcParam>&)
{
    datatypeListing(ex, a, 90);
}

void datatypeInfo100Procedure(Executor& ex, std::vector<Value>& a, const std::vector<RpcParam>&)
{
    datatypeListing(ex, a, 100);
}

} // namespace sqlsim
