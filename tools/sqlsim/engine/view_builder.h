#pragma once

// Builds the rows of a system view: its columns, then values in them.

#include "executor.h"

namespace sqlsim {

struct ViewBuilder {
    Relation rel;
    CollationId c;

    explicit ViewBuilder(CollationId coll) : c(coll) { rel.nameCollation = coll; }

    void col(const std::string& name, SqlType t, bool nullable = true)
    {
        if (t.isCharacter()) t.collation = c;
        RelColumn rc;
        rc.name = name;
        rc.type = t;
        rc.nullable = nullable;
        rel.columns.push_back(rc);
    }
    // The columns every sys view of an object begins with (sys.objects' own).
    void objectColumns()
    {
        col("name", SqlType::nvarchar(128, c), false);
        col("object_id", SqlType::of(TypeKind::Int), false);
        col("principal_id", SqlType::of(TypeKind::Int));
        col("schema_id", SqlType::of(TypeKind::Int), false);
        col("parent_object_id", SqlType::of(TypeKind::Int), false);
        col("type", SqlType::chars(TypeKind::Char, 2, c));
        col("type_desc", SqlType::nvarchar(60, c));
        col("create_date", SqlType::of(TypeKind::DateTime), false);
        col("modify_date", SqlType::of(TypeKind::DateTime), false);
        col("is_ms_shipped", SqlType::of(TypeKind::Bit), false);
        col("is_published", SqlType::of(TypeKind::Bit), false);
        col("is_schema_published", SqlType::of(TypeKind::Bit), false);
    }
    Value str(const std::string& s, TypeKind k = TypeKind::NVarChar) const { return Value::string(s, k, c); }
    Value nstr(const std::optional<std::string>& s, int32_t len = 128) const
    {
        return s ? Value::string(*s, TypeKind::NVarChar, c) : Value::null(SqlType::nvarchar(len, c));
    }
};

// A schema's id as the catalog shows it: dbo is 1; other schemas follow the
// fixed ones in the order their first object appears.
int32_t schemaId(const Database& db, const std::string& schema);

inline SqlType sysname(CollationId c) { return SqlType::nvarchar(128, c); }

inline Value intOrNull(std::optional<int64_t> v, TypeKind k = TypeKind::Int)
{
    return v ? Value::integer(*v, k) : Value::null(SqlType::of(k));
}

} // namespace sqlsim
