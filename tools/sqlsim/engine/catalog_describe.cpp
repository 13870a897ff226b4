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
void datatypeListing(Executor& ex, std::vector<Value>& a, const std::vector<RpcParam>&, int listing);
}

void datatypeInfoProcedure(Executor& ex, std::vector<Value>& a, const std::vector<RpcParam>& given)
{
    datatypeListing(ex, a, given, 0);
}

void datatypeInfo90Procedure(Executor& ex, std::vector<Value>& a, const std::vector<RpcParam>& given)
{
    datatypeListing(ex, a, given, 90);
}

void datatypeInfo100Procedure(Executor& ex, std::vector<Value>& a, const std::vector<RpcParam>& given)
{
    datatypeListing(ex, a, given, 100);
}

namespace {

void datatypeListing(Executor& ex, std::vector<Value>& a, const std::vector<RpcParam>&, int listing)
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

} // namespace sqlsim

namespace sqlsim {

namespace {

// "Microsoft SQL Server 2019 (RTM) - 15.0.2000.5 (X64)": the product and its
// version without the level and the platform.
std::string productAndVersion(const std::string& version)
{
    std::string out = version;
    size_t dash = out.find(" - ");
    if (dash == std::string::npos) return out;
    size_t level = out.rfind(" (", dash);
    if (level != std::string::npos) out.erase(level, dash - level);
    dash = out.find(" - ");
    size_t platform = out.find(" (", dash);
    if (platform != std::string::npos) out.erase(platform);
    return out;
}

// The catalog procedures' version: major and minor of two digits each, then the build.
std::string procedureVersion(const std::string& version)
{
    size_t dash = version.find(" - ");
    std::string number = dash == std::string::npos ? version : version.substr(dash + 3);
    number = number.substr(0, number.find(' '));
    std::vector<std::string> parts;
    for (size_t start = 0;;) {
        size_t dot = number.find('.', start);
        parts.push_back(number.substr(start, dot - start));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    if (parts.size() < 3) return number;
    auto two = [](std::string s) { return s.size() < 2 ? s + std::string(2 - s.size(), '0') : s; };
    return parts[0] + "." + two(parts[1]) + "." + parts[2];
}

} // namespace

void serverInfoProcedure(Executor& ex, std::vector<Value>& a, const std::vector<RpcParam>&)
{
    const CollationId coll = ex.currentCollation();
    const ServerConfig& config = ex.server().config();
    std::optional<int> wanted;
    if (!a[0].isNull()) {
        try {
            wanted = std::stoi(textOf(a[0]));
        } catch (...) {
        }
    }
    const Collation& serverCollation = collationById(config.collation);
    std::optional<std::string> collationSeq;
    // The SQL collations' sort orders of code page 1252 that sqlsim knows by name.
    if (serverCollation.codePage == 1252 && (serverCollation.sortId == 51 || serverCollation.sortId == 52))
        collationSeq = std::string("charset=iso_1 sort_order=") +
                       (serverCollation.sortId == 51 ? "dictionary_iso" : "nocase_iso") +
                       " charset_num=1 sort_order_num=" + std::to_string(serverCollation.sortId);
    const std::vector<std::pair<int, std::string>> attributes = {
        {1, "DBMS_NAME"}, {2, "DBMS_VER"}, {10, "OWNER_TERM"}, {11, "TABLE_TERM"}, {12, "MAX_OWNER_NAME_LENGTH"},
        {13, "TABLE_LENGTH"}, {14, "MAX_QUAL_LENGTH"}, {15, "COLUMN_LENGTH"}, {16, "IDENTIFIER_CASE"},
        {17, "TX_ISOLATION"}, {18, "COLLATION_SEQ"}, {19, "SAVEPOINT_SUPPORT"}, {20, "MULTI_RESULT_SETS"},
        {22, "ACCESSIBLE_TABLES"}, {100, "USERID_LENGTH"}, {101, "QUALIFIER_TERM"}, {102, "NAMED_TRANSACTIONS"},
        {103, "SPROC_AS_LANGUAGE"}, {104, "ACCESSIBLE_SPROC"}, {105, "MAX_INDEX_COLS"}, {106, "RENAME_TABLE"},
        {107, "RENAME_COLUMN"}, {108, "DROP_COLUMN"}, {109, "INCREASE_COLUMN_LENGTH"}, {110, "DDL_IN_TRANSACTION"},
        {111, "DESCENDING_INDEXES"}, {112, "SP_RENAME"}, {113, "REMOTE_SPROC"}, {500, "SYS_SPROC_VERSION"}};
    auto valueOf = [&](int id) -> std::string {
        switch (id) {
        case 1: return "Microsoft SQL Server";
        case 2: return productAndVersion(config.version);
        case 10: return "owner";
        case 11: return "table";
        case 12: case 13: case 14: case 15: case 100: return "128";
        case 16: return serverCollation.caseSensitive ? "SENSITIVE" : "MIXED";
        case 17: return "2";
        case 18: return *collationSeq;
        case 101: return "database";
        case 105: return "16";
        case 500: return procedureVersion(config.version);
        default: return "Y";
        }
    };
    if ((!wanted || *wanted == 18) && !collationSeq)
        throw errors::notSupported("sp_server_info's COLLATION_SEQ under the collation " + serverCollation.name);
    Relation rel;
    rel.columns = {column("ATTRIBUTE_ID", SqlType::of(TypeKind::Int), false),
                   column("ATTRIBUTE_NAME", SqlType::varchar(60, coll), false),
                   column("ATTRIBUTE_VALUE", SqlType::varchar(255, coll), true)};
    for (const auto& [id, attribute] : attributes) {
        if (wanted && *wanted != id) continue;
        rel.rows.push_back({Value::integer(id), Value::string(attribute, TypeKind::VarChar, coll),
                            Value::string(valueOf(id), TypeKind::VarChar, coll)});
    }
    ex.sendResult(rel);
    ex.sendDone(0xC1, int64_t(rel.rows.size()));
}

} // namespace sqlsim
