#include "catalog_procedures.h"
#include "catalog_procedures_internal.h"

#include "../core/collation.h"

namespace sqlsim {

using namespace catalogproc;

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
