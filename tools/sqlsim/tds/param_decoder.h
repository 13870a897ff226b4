#pragma once

// Reads the TYPE_INFO and value of an RPC parameter into a Value of the
// matching SqlType. Character data of non-Unicode types arrives in code page
// 1252 and becomes UTF-8; strings take the server's collation.

#include "../core/value.h"
#include "wire.h"

namespace sqlsim::tds {

// A TYPE_INFO: the type byte and what follows it (collations are skipped).
struct TypeInfo {
    uint8_t type = 0;
    uint32_t maxLength = 0;
    uint8_t precision = 0, scale = 0;
};

// Throws ProtocolError for a malformed or unsupported type.
TypeInfo readTypeInfo(ByteReader& r);
bool isTextType(const TypeInfo& t);  // text, ntext, image: a table name follows in COLMETADATA

// A value as RPC parameters carry it, or as ROW tokens do (text, ntext and
// image behind a text pointer there).
enum class ValueForm { Parameter, Row };
Value readValue(ByteReader& r, const TypeInfo& type, CollationId collation, ValueForm form);

// TYPE_INFO then value, as an RPC parameter.
Value readParamValue(ByteReader& r, CollationId collation);

} // namespace sqlsim::tds
