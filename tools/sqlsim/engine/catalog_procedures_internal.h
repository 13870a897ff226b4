#pragma once

// What the catalog procedures share: their arguments' text, their result
// columns and the database they read.

#include "executor.h"
#include "server.h"
#include "../core/text.h"

namespace sqlsim::catalogproc {

inline std::string textOf(const Value& v)
{
    return v.isNull() ? std::string() : v.type.isCharacter() ? v.asString() : toSqlText(v);
}

inline RelColumn column(const char* name, SqlType type, bool nullable)
{
    RelColumn c;
    c.name = name;
    c.type = type;
    c.nullable = nullable;
    return c;
}

inline Value name(const std::string& s, CollationId c) { return Value::string(s, TypeKind::NVarChar, c); }

// The database a catalog procedure reads: @table_qualifier must name the current one.
inline Database& qualifiedDatabase(Executor& ex, const Value& qualifier)
{
    Database& db = ex.currentDatabase();
    if (!qualifier.isNull() && !equalStrings(textOf(qualifier), db.name, ex.server().config().collation))
        throw SqlError(15250, "The database name component of the object qualifier must be the name of the current "
                              "database.", 16, 1);
    return db;
}

} // namespace sqlsim::catalogproc
