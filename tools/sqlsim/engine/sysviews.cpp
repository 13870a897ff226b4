#include "executor.h"

#include "server.h"
#include "view_builder.h"
#include "session.h"
#include "../core/text.h"

#include <map>

namespace sqlsim {

std::optional<Relation> Executor::systemView(Database& db, const std::string& schema, const std::string& name,
                                             const CatalogFilter* filter)
{
    if (auto keys = keyView(db, schema, name, filter)) return keys;
    if (auto definitions = definitionView(db, schema, name)) return definitions;
    if (auto users = userView(db, schema, name)) return users;
    CollationId c = db.collation;
    bool is2000 = server().is2000();
    auto named = [&](const char* s, const char* n) { return equalStrings(schema, s, c) && equalStrings(name, n, c); };
    if (is2000 && equalStrings(schema, "sys", c)) return std::nullopt;  // the sys schema came with 2005

    if (named("INFORMATION_SCHEMA", "TABLES")) {
        ViewBuilder v(c);
        v.col("TABLE_CATALOG", sysname(c));
        v.col("TABLE_SCHEMA", sysname(c));
        v.col("TABLE_NAME", sysname(c), false);
        v.col("TABLE_TYPE", SqlType::varchar(10, c));
        for (const Table* t : catalogTables(db, filter, "TABLE_SCHEMA", "TABLE_NAME"))
            v.rel.rows.push_back({v.str(db.name), v.str(t->schema), v.str(t->name),
                                  v.str(t->isView ? "VIEW" : "BASE TABLE", TypeKind::VarChar)});
        return std::move(v.rel);
    }
    if (named("INFORMATION_SCHEMA", "COLUMNS")) {
        ViewBuilder v(c);
        v.col("TABLE_CATALOG", sysname(c));
        v.col("TABLE_SCHEMA", sysname(c));
        v.col("TABLE_NAME", sysname(c), false);
        v.col("COLUMN_NAME", sysname(c));
        v.col("ORDINAL_POSITION", SqlType::of(TypeKind::Int));
        v.col("COLUMN_DEFAULT", SqlType::nvarchar(4000, c));
        v.col("IS_NULLABLE", SqlType::varchar(3, c));
        v.col("DATA_TYPE", sysname(c));
        v.col("CHARACTER_MAXIMUM_LENGTH", SqlType::of(TypeKind::Int));
        v.col("CHARACTER_OCTET_LENGTH", SqlType::of(TypeKind::Int));
        v.col("NUMERIC_PRECISION", SqlType::of(TypeKind::TinyInt));
        v.col("NUMERIC_PRECISION_RADIX", SqlType::of(TypeKind::SmallInt));
        v.col("NUMERIC_SCALE", SqlType::of(TypeKind::Int));
        v.col("DATETIME_PRECISION", SqlType::of(TypeKind::SmallInt));
        v.col("CHARACTER_SET_NAME", sysname(c));
        v.col("COLLATION_NAME", sysname(c));
        for (const Table* t : catalogTables(db, filter, "TABLE_SCHEMA", "TABLE_NAME")) {
            std::vector<std::pair<std::string, ExprType>> cols;
            if (t->isView) {
                Relation r = readNamed(qualifiedName(db.name, t->schema, t->name), "");
                for (const auto& rc : r.columns) cols.push_back({rc.name, {rc.type, rc.nullable}});
            } else {
                for (const auto& col : t->columns) cols.push_back({col.name, {col.type, col.nullable}});
            }
            int ordinal = 0;
            for (const auto& [colName, et] : cols) {
                const SqlType& ty = et.type;
                std::optional<int64_t> maxLen, octets, precision, radix, scale, dtPrecision;
                if (ty.isCharacter() || (ty.isBinary() && ty.kind != TypeKind::Timestamp)) {
                    maxLen = ty.length;
                    octets = ty.length < 0 ? -1 : ty.isUnicode() ? ty.length * 2 : ty.length;
                }
                if (ty.isNumeric() || ty.kind == TypeKind::Bit) {
                    static const std::map<TypeKind, int> prec = {
                        {TypeKind::TinyInt, 3}, {TypeKind::SmallInt, 5}, {TypeKind::Int, 10}, {TypeKind::BigInt, 19},
                        {TypeKind::Money, 19}, {TypeKind::SmallMoney, 10}, {TypeKind::Float, 53}, {TypeKind::Real, 24}};
                    if (ty.kind == TypeKind::Decimal) precision = ty.precision;
                    else if (prec.count(ty.kind)) precision = prec.at(ty.kind);
                    if (precision) {
                        radix = (ty.kind == TypeKind::Float || ty.kind == TypeKind::Real) ? 2 : 10;
                        scale = ty.kind == TypeKind::Decimal ? ty.scale
                              : (ty.kind == TypeKind::Money || ty.kind == TypeKind::SmallMoney) ? 4
                              : (ty.kind == TypeKind::Float || ty.kind == TypeKind::Real) ? std::optional<int64_t>() : 0;
                    }
                }
                if (ty.isDateTime()) dtPrecision = ty.kind == TypeKind::DateTime ? 3 : 0;
                std::optional<std::string> def;
                if (!t->isView && t->columns[size_t(ordinal)].defaultValue) def = "(" + t->columns[size_t(ordinal)].defaultText + ")";
                ++ordinal;
                v.rel.rows.push_back({v.str(db.name), v.str(t->schema), v.str(t->name), v.str(colName),
                                      Value::integer(ordinal), v.nstr(def, 4000),
                                      v.str(et.nullable ? "YES" : "NO", TypeKind::VarChar), v.str(ty.typeName()),
                                      intOrNull(maxLen), intOrNull(octets), intOrNull(precision, TypeKind::TinyInt),
                                      intOrNull(radix, TypeKind::SmallInt), intOrNull(scale), intOrNull(dtPrecision, TypeKind::SmallInt),
                                      ty.isCharacter() ? v.str(ty.isUnicode() ? "UNICODE" : "iso_1") : v.nstr(std::nullopt),
                                      ty.isCharacter() ? v.str(collationById(ty.collation).name) : v.nstr(std::nullopt)});
            }
        }
        return std::move(v.rel);
    }

    bool master = equalStrings(db.name, "master", server().config().collation);
    bool compat = (named("dbo", "sysdatabases") || named("dbo", "sysservers")) && (master || !is2000);
    bool sys = !is2000 && (named("sys", "sysdatabases") || named("sys", "sysservers"));
    bool catalog = !is2000 && (named("sys", "databases") || named("sys", "servers"));
    if (!compat && !sys && !catalog) return std::nullopt;

    ViewBuilder v(server().config().collation);
    v.rel.nameCollation = c;
    bool databases = equalStrings(name, "sysdatabases", c) || equalStrings(name, "databases", c);
    if (databases && catalog) {
        v.col("name", sysname(v.c));
        v.col("database_id", SqlType::of(TypeKind::Int));
        v.col("collation_name", sysname(v.c));
        v.col("state", SqlType::of(TypeKind::TinyInt));
        v.col("state_desc", SqlType::nvarchar(60, v.c));
        for (const auto& d : server().databases()) {
            int st = d->state == Database::State::Online ? 0 : d->state == Database::State::Suspect ? 4
                   : d->state == Database::State::Emergency ? 5 : 6;
            const char* desc = st == 0 ? "ONLINE" : st == 4 ? "SUSPECT" : st == 5 ? "EMERGENCY" : "OFFLINE";
            v.rel.rows.push_back({v.str(d->name), Value::integer(d->dbid), v.str(collationById(d->collation).name),
                                  Value::integer(st, TypeKind::TinyInt), v.str(desc)});
        }
        return std::move(v.rel);
    }
    if (databases) {
        v.col("name", sysname(v.c));
        v.col("dbid", SqlType::of(TypeKind::SmallInt));
        v.col("sid", SqlType{TypeKind::VarBinary, 85});
        v.col("mode", SqlType::of(TypeKind::SmallInt));
        v.col("status", SqlType::of(TypeKind::Int));
        v.col("status2", SqlType::of(TypeKind::Int));
        v.col("crdate", SqlType::of(TypeKind::DateTime));
        v.col("reserved", SqlType::of(TypeKind::DateTime));
        v.col("category", SqlType::of(TypeKind::Int));
        v.col("cmptlevel", SqlType::of(TypeKind::TinyInt));
        v.col("filename", SqlType::nvarchar(260, v.c));
        v.col("version", SqlType::of(TypeKind::SmallInt));
        for (const auto& d : server().databases()) {
            int32_t status = d->status | 16 | 65536;
            if (d->state == Database::State::Suspect) status |= 256;
            if (d->state == Database::State::Emergency) status |= 32768;
            if (d->state == Database::State::Offline) status |= 512;
            v.rel.rows.push_back({v.str(d->name), Value::integer(d->dbid, TypeKind::SmallInt), Value::binary(std::string(1, '\x01')),
                                  Value::integer(0, TypeKind::SmallInt), Value::integer(status), Value::integer(1090519040),
                                  Value::dateTime(d->created), Value::dateTime(0), Value::integer(0),
                                  Value::integer(server().majorVersion() * 10, TypeKind::TinyInt),
                                  v.str("C:\\Data\\" + d->name + ".mdf"), Value::integer(server().majorVersion() <= 8 ? 539 : 661, TypeKind::SmallInt)});
        }
        return std::move(v.rel);
    }
    if (catalog) {
        v.col("server_id", SqlType::of(TypeKind::Int));
        v.col("name", sysname(v.c));
        v.col("product", sysname(v.c));
        v.col("provider", sysname(v.c));
        v.col("data_source", SqlType::nvarchar(4000, v.c));
        v.col("is_linked", SqlType::of(TypeKind::Bit));
        v.col("is_data_access_enabled", SqlType::of(TypeKind::Bit));
        for (const auto& s : server().linkedServers())
            v.rel.rows.push_back({Value::integer(s.srvid), v.str(s.name), v.str(s.product), v.str(s.provider),
                                  v.str(s.dataSource), Value::bit(s.srvid != 0), Value::bit(s.dataAccess)});
        return std::move(v.rel);
    }
    v.col("srvid", SqlType::of(TypeKind::SmallInt));
    v.col("srvstatus", SqlType::of(TypeKind::SmallInt));
    v.col("srvname", sysname(v.c));
    v.col("srvproduct", sysname(v.c));
    v.col("providername", sysname(v.c));
    v.col("datasource", SqlType::nvarchar(4000, v.c));
    v.col("location", SqlType::nvarchar(4000, v.c));
    v.col("providerstring", SqlType::nvarchar(4000, v.c));
    v.col("schemadate", SqlType::of(TypeKind::DateTime));
    v.col("topologyx", SqlType::of(TypeKind::Int));
    v.col("topologyy", SqlType::of(TypeKind::Int));
    v.col("catalog", sysname(v.c));
    v.col("srvcollation", sysname(v.c));
    v.col("connecttimeout", SqlType::of(TypeKind::Int));
    v.col("querytimeout", SqlType::of(TypeKind::Int));
    v.col("srvnetname", SqlType::chars(TypeKind::Char, 30, v.c));
    v.col("isremote", SqlType::of(TypeKind::Bit));
    v.col("rpc", SqlType::of(TypeKind::Bit));
    v.col("pub", SqlType::of(TypeKind::Bit));
    v.col("sub", SqlType::of(TypeKind::Bit));
    v.col("dist", SqlType::of(TypeKind::Bit));
    v.col("dpub", SqlType::of(TypeKind::Bit));
    v.col("rpcout", SqlType::of(TypeKind::Bit));
    v.col("dataaccess", SqlType::of(TypeKind::Bit));
    v.col("collationcompatible", SqlType::of(TypeKind::Bit));
    v.col("system", SqlType::of(TypeKind::Bit));
    v.col("useremotecollation", SqlType::of(TypeKind::Bit));
    v.col("lazyschemavalidation", SqlType::of(TypeKind::Bit));
    v.col("collation", sysname(v.c));
    for (const auto& s : server().linkedServers()) {
        std::string net = s.dataSource.substr(0, 30);
        net.resize(30, ' ');
        v.rel.rows.push_back({Value::integer(s.srvid, TypeKind::SmallInt), Value::integer(s.dataAccess ? 1153 : 1089, TypeKind::SmallInt),
                              v.str(s.name), v.str(s.product), v.str(s.provider), v.str(s.dataSource), v.nstr(std::nullopt, 4000),
                              v.nstr(std::nullopt, 4000), Value::dateTime(0), Value::integer(0), Value::integer(0),
                              v.nstr(std::nullopt), v.nstr(std::nullopt), Value::integer(0), Value::integer(0),
                              Value::string(net, TypeKind::Char, v.c), Value::bit(s.srvid == 0), Value::bit(true),
                              Value::bit(false), Value::bit(false), Value::bit(false), Value::bit(false), Value::bit(s.rpcOut),
                              Value::bit(s.dataAccess), Value::bit(false), Value::bit(false), Value::bit(true), Value::bit(false),
                              v.nstr(std::nullopt)});
    }
    return std::move(v.rel);
}

} // namespace sqlsim
