#include "result_encoder.h"

#include "collation_wire.h"
#include "text_codec.h"
#include "tokens.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sqlsim::tds {

namespace {

namespace type {
constexpr uint8_t kImage = 0x22, kText = 0x23, kGuid = 0x24, kDateN = 0x28, kIntN = 0x26, kBitN = 0x68, kDecimalN = 0x6A, kNumericN = 0x6C, kFltN = 0x6D,
                  kMoneyN = 0x6E, kDateTimeN = 0x6F, kNText = 0x63, kBigVarBinary = 0xA5, kBigVarChar = 0xA7,
                  kBigBinary = 0xAD, kBigChar = 0xAF, kNVarChar = 0xE7, kNChar = 0xEF;
} // namespace type

constexpr uint16_t kUserTypeTimestamp = 80;
constexpr uint16_t kFlagNullable = 0x0001, kFlagCaseSensitive = 0x0002, kFlagReadWrite = 0x0008,
                   kFlagIdentity = 0x0010, kFlagComputed = 0x0020;
constexpr uint16_t kPlpMaxLength = 0xFFFF;
constexpr uint16_t kNullShortLength = 0xFFFF;
constexpr uint64_t kPlpNull = ~uint64_t(0);
constexpr int32_t kMaxShortBytes = 8000;

int64_t intOf(const Value& v)
{
    if (auto p = std::get_if<int64_t>(&v.payload))
        return *p;
    if (auto p = std::get_if<double>(&v.payload))
        return std::llround(*p);
    if (auto p = std::get_if<Int128>(&v.payload))
        return int64_t(*p);
    return 0;
}

double doubleOf(const Value& v)
{
    if (auto p = std::get_if<double>(&v.payload))
        return *p;
    if (auto p = std::get_if<int64_t>(&v.payload))
        return double(*p);
    if (auto p = std::get_if<Int128>(&v.payload))
        return double(*p);
    return 0;
}

Int128 int128Of(const Value& v)
{
    if (auto p = std::get_if<Int128>(&v.payload))
        return *p;
    return intOf(v);
}

uint8_t decimalSize(uint8_t precision)
{
    return precision <= 9 ? 5 : precision <= 19 ? 9 : precision <= 28 ? 13 : 17;
}

void put24(PacketWriter& out, uint32_t v)
{
    out.put8(uint8_t(v));
    out.put8(uint8_t(v >> 8));
    out.put8(uint8_t(v >> 16));
}

int64_t floorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

using Plan = ResultEncoder::Plan;
using Wire = ResultEncoder::Wire;
using Text = ResultEncoder::Text;

Plan fixedPlan(Wire wire, uint8_t typeByte, uint8_t size)
{
    Plan p{wire};
    p.typeByte = typeByte;
    p.size = size;
    return p;
}

void setCollation(Plan& p, CollationId id)
{
    CollationWire c = collationWire(id);
    p.hasCollation = true;
    p.collation = c.bytes;
    p.caseSensitive = c.caseSensitive;
}

// char/varchar/nchar/nvarchar/binary/varbinary and their (max) forms.
Plan variablePlan(const SqlType& t, bool tds72, Text text, uint8_t fixedType, uint8_t varType, uint8_t longType,
                  bool isFixed)
{
    const int32_t unit = text == Text::Utf16 ? 2 : 1;
    Plan p{Wire::Short};
    p.text = text;
    if (text != Text::None)
        setCollation(p, t.collation);
    bool isMax = !isFixed && (t.length < 0 || t.length * unit > kMaxShortBytes);
    if (isMax) {
        p.wire = tds72 ? Wire::Plp : Wire::Long;
        p.typeByte = tds72 ? varType : longType;
        return p;
    }
    p.typeByte = isFixed ? fixedType : varType;
    p.maxBytes = uint32_t(std::clamp(t.length, 1, kMaxShortBytes / unit) * unit);
    p.padded = isFixed;
    return p;
}

Plan longPlan(uint8_t typeByte, Text text, CollationId collation)
{
    Plan p{Wire::Long};
    p.typeByte = typeByte;
    p.text = text;
    if (text != Text::None)
        setCollation(p, collation);
    return p;
}

// SQL Server describes a NOT NULL column of a fixed-size type with the type's
// own code (INT4, BIT, FLT8, MONEY, DATETIME, ...), whose values carry no
// length; nullable ones get the N forms (INTN, BITN, FLTN, MONEYN, DATETIMN).
Plan notNullPlan(Plan p)
{
    uint8_t code = 0;
    switch (p.wire) {
    case Wire::IntN: code = p.size == 1 ? 0x30 : p.size == 2 ? 0x34 : p.size == 4 ? 0x38 : 0x7F; break;
    case Wire::BitN: code = 0x32; break;
    case Wire::FltN: code = p.size == 4 ? 0x3B : 0x3E; break;
    case Wire::MoneyN: code = p.size == 4 ? 0x7A : 0x3C; break;
    case Wire::DateTimeN: code = p.size == 4 ? 0x3A : 0x3D; break;
    default: return p;
    }
    p.typeByte = code;
    p.fixedLength = true;
    return p;
}

uint32_t longMaxLength(uint8_t typeByte)
{
    return typeByte == type::kNText ? 0x7FFFFFFE : 0x7FFFFFFF;
}

} // namespace

ResultEncoder::Plan ResultEncoder::planFor(const SqlType& t, bool tds72, bool tds73)
{
    switch (t.kind) {
    case TypeKind::Date:
    case TypeKind::Time:
    case TypeKind::DateTime2:
    case TypeKind::DateTimeOffset: {
        const uint8_t scale = std::min<uint8_t>(t.scale, 7);
        if (!tds73) {
            // as SQL Server 2008 sends them to older clients: nvarchar of the text form
            const int32_t fraction = scale ? scale + 1 : 0;
            const int32_t chars = t.kind == TypeKind::Date   ? 10
                                  : t.kind == TypeKind::Time ? 8 + fraction
                                  : t.kind == TypeKind::DateTime2 ? 19 + fraction
                                                                  : 26 + fraction;
            Plan p = variablePlan(SqlType::nvarchar(chars, t.collation), tds72, Text::Utf16, type::kNChar,
                                  type::kNVarChar, type::kNText, false);
            p.dateAsText = true;
            return p;
        }
        Plan p{Wire::Date2};
        p.typeByte = uint8_t(type::kDateN + (int(t.kind) - int(TypeKind::Date)));
        p.scale = scale;
        return p;
    }
    case TypeKind::TinyInt: return fixedPlan(Wire::IntN, type::kIntN, 1);
    case TypeKind::SmallInt: return fixedPlan(Wire::IntN, type::kIntN, 2);
    case TypeKind::Int: return fixedPlan(Wire::IntN, type::kIntN, 4);
    case TypeKind::BigInt: return fixedPlan(Wire::IntN, type::kIntN, 8);
    case TypeKind::Bit: return fixedPlan(Wire::BitN, type::kBitN, 1);
    case TypeKind::Decimal: {
        uint8_t precision = std::clamp<uint8_t>(t.precision == 0 ? 18 : t.precision, 1, 38);
        Plan p = fixedPlan(Wire::DecimalN, t.length == SqlType::kNumeric ? type::kNumericN : type::kDecimalN,
                           decimalSize(precision));
        p.precision = precision;
        p.scale = std::min(t.scale, precision);
        return p;
    }
    case TypeKind::Money: return fixedPlan(Wire::MoneyN, type::kMoneyN, 8);
    case TypeKind::SmallMoney: return fixedPlan(Wire::MoneyN, type::kMoneyN, 4);
    case TypeKind::Float: return fixedPlan(Wire::FltN, type::kFltN, 8);
    case TypeKind::Real: return fixedPlan(Wire::FltN, type::kFltN, 4);
    case TypeKind::DateTime: return fixedPlan(Wire::DateTimeN, type::kDateTimeN, 8);
    case TypeKind::SmallDateTime: return fixedPlan(Wire::DateTimeN, type::kDateTimeN, 4);
    case TypeKind::Char:
    case TypeKind::VarChar:
        return variablePlan(t, tds72, Text::Cp1252, type::kBigChar, type::kBigVarChar, type::kText,
                            t.kind == TypeKind::Char);
    case TypeKind::NChar:
    case TypeKind::NVarChar:
        return variablePlan(t, tds72, Text::Utf16, type::kNChar, type::kNVarChar, type::kNText,
                            t.kind == TypeKind::NChar);
    case TypeKind::Binary:
    case TypeKind::VarBinary:
        return variablePlan(t, tds72, Text::None, type::kBigBinary, type::kBigVarBinary, type::kImage,
                            t.kind == TypeKind::Binary);
    case TypeKind::Text: return longPlan(type::kText, Text::Cp1252, t.collation);
    case TypeKind::NText: return longPlan(type::kNText, Text::Utf16, t.collation);
    case TypeKind::Image: return longPlan(type::kImage, Text::None, 0);
    case TypeKind::UniqueIdentifier: return fixedPlan(Wire::Guid, type::kGuid, 16);
    case TypeKind::Timestamp: {
        Plan p{Wire::Short};
        p.typeByte = type::kBigBinary;
        p.maxBytes = 8;
        p.padded = true;
        p.userType = kUserTypeTimestamp;
        return p;
    }
    }
    return fixedPlan(Wire::IntN, type::kIntN, 4);
}

void ResultEncoder::typeInfo(PacketWriter& out, const Plan& p, bool withTableName)
{
    out.put8(p.typeByte);
    if (p.fixedLength)
        return;
    switch (p.wire) {
    case Wire::IntN:
    case Wire::BitN:
    case Wire::MoneyN:
    case Wire::FltN:
    case Wire::DateTimeN:
    case Wire::Guid: out.put8(p.size); break;
    case Wire::Date2:
        if (p.typeByte != type::kDateN)
            out.put8(p.scale);
        break;
    case Wire::DecimalN:
        out.put8(p.size);
        out.put8(p.precision);
        out.put8(p.scale);
        break;
    case Wire::Short:
    case Wire::Plp:
        out.put16(p.wire == Wire::Plp ? kPlpMaxLength : uint16_t(p.maxBytes));
        if (p.hasCollation)
            out.put(p.collation.data(), p.collation.size());
        break;
    case Wire::Long:
        out.put32(longMaxLength(p.typeByte));
        if (p.hasCollation)
            out.put(p.collation.data(), p.collation.size());
        if (withTableName) {
            if (tds72_)
                out.put8(0);  // no name parts
            else
                out.put16(0);
        }
        break;
    }
}

void ResultEncoder::columnMetadata(PacketWriter& out, const std::vector<ColumnInfo>& columns)
{
    plans_.clear();
    out.put8(token::kColMetadata);
    out.put16(uint16_t(columns.size()));
    for (const ColumnInfo& c : columns) {
        Plan p = planFor(c.type, tds72_, tds73_);
        if (!c.nullable)
            p = notNullPlan(p);
        uint16_t flags = 0;
        if (c.nullable)
            flags |= kFlagNullable;
        if (p.caseSensitive)
            flags |= kFlagCaseSensitive;
        if (c.identity)
            flags |= kFlagIdentity;
        if (c.computed && tds72_)
            flags |= kFlagComputed;
        if (!c.identity && !c.computed && c.type.kind != TypeKind::Timestamp)
            flags |= kFlagReadWrite;
        if (tds72_)
            out.put32(p.userType);
        else
            out.put16(p.userType);
        out.put16(flags);
        typeInfo(out, p, true);
        Bytes name = utf8ToUtf16le(c.name);
        size_t chars = std::min<size_t>(name.size() / 2, 128);
        out.put8(uint8_t(chars));
        out.put(name.data(), chars * 2);
        plans_.push_back(p);
    }
}

void ResultEncoder::row(PacketWriter& out, const std::vector<Value>& values)
{
    static const Value kNull;
    out.put8(token::kRow);
    for (size_t i = 0; i < plans_.size(); ++i)
        value(out, plans_[i], i < values.size() ? values[i] : kNull);
}

void ResultEncoder::returnValue(PacketWriter& out, uint16_t ordinal, const std::string& name, const Value& v,
                                bool outputParam)
{
    Plan p = planFor(v.type, tds72_, tds73_);
    out.put8(token::kReturnValue);
    out.put16(ordinal);
    Bytes n = utf8ToUtf16le(name);
    size_t chars = std::min<size_t>(n.size() / 2, 128);
    out.put8(uint8_t(chars));
    out.put(n.data(), chars * 2);
    out.put8(outputParam ? 0x01 : 0x02);
    if (tds72_)
        out.put32(p.userType);
    else
        out.put16(p.userType);
    out.put16(kFlagNullable);
    typeInfo(out, p, false);
    value(out, p, v);
}

void ResultEncoder::encodeText(const Plan& p, const Value& v)
{
    scratch_.clear();
    static const std::string kEmpty;
    const std::string* s = std::get_if<std::string>(&v.payload);
    if (!s)
        s = &kEmpty;
    switch (p.text) {
    case Text::Cp1252: appendCp1252(scratch_, *s); break;
    case Text::Utf16: appendUtf16le(scratch_, *s); break;
    case Text::None: scratch_ = *s; break;
    }
    if (p.wire != Wire::Short)
        return;
    if (scratch_.size() > p.maxBytes)
        scratch_.resize(p.maxBytes);
    if (p.padded) {
        if (p.text == Text::Utf16) {
            while (scratch_.size() + 2 <= p.maxBytes)
                scratch_.append(" \0", 2);
        } else {
            scratch_.resize(p.maxBytes, p.text == Text::None ? '\0' : ' ');
        }
    }
}

void ResultEncoder::value(PacketWriter& out, const Plan& p, const Value& v)
{
    const bool null = v.isNull();
    if (null && p.fixedLength) {
        // The engine said NOT NULL; a fixed type has no way to say NULL.
        for (uint8_t i = 0; i < p.size; ++i)
            out.put8(0);
        return;
    }
    switch (p.wire) {
    case Wire::IntN:
    case Wire::BitN: {
        if (null) {
            out.put8(0);
            break;
        }
        int64_t x = intOf(v);
        if (!p.fixedLength)
            out.put8(p.size);
        switch (p.size) {
        case 1: out.put8(uint8_t(x)); break;
        case 2: out.put16(uint16_t(x)); break;
        case 4: out.put32(uint32_t(x)); break;
        default: out.put64(uint64_t(x)); break;
        }
        break;
    }
    case Wire::DecimalN: {
        if (null) {
            out.put8(0);
            break;
        }
        Int128 x = int128Of(v);
        if (!p.fixedLength)
            out.put8(p.size);
        out.put8(x < 0 ? 0 : 1);
        auto magnitude = x < 0 ? static_cast<unsigned __int128>(-x) : static_cast<unsigned __int128>(x);
        for (int i = 0; i < p.size - 1; ++i) {
            out.put8(uint8_t(magnitude));
            magnitude >>= 8;
        }
        break;
    }
    case Wire::MoneyN: {
        if (null) {
            out.put8(0);
            break;
        }
        int64_t x = intOf(v);
        if (!p.fixedLength)
            out.put8(p.size);
        if (p.size == 8) {
            out.put32(uint32_t(uint64_t(x) >> 32));
            out.put32(uint32_t(x));
        } else {
            out.put32(uint32_t(int32_t(x)));
        }
        break;
    }
    case Wire::FltN: {
        if (null) {
            out.put8(0);
            break;
        }
        if (!p.fixedLength)
            out.put8(p.size);
        if (p.size == 8) {
            double d = doubleOf(v);
            uint64_t bits;
            std::memcpy(&bits, &d, 8);
            out.put64(bits);
        } else {
            float f = float(doubleOf(v));
            uint32_t bits;
            std::memcpy(&bits, &f, 4);
            out.put32(bits);
        }
        break;
    }
    case Wire::DateTimeN: {
        if (null) {
            out.put8(0);
            break;
        }
        int64_t ticks = intOf(v);
        int64_t days = floorDiv(ticks, kTicksPerDay);
        int64_t time = ticks - days * kTicksPerDay;
        if (!p.fixedLength)
            out.put8(p.size);
        if (p.size == 8) {
            out.put32(uint32_t(int32_t(days)));
            out.put32(uint32_t(time));
        } else {
            out.put16(uint16_t(days));
            out.put16(uint16_t(time / (kTicksPerSecond * 60)));
        }
        break;
    }
    case Wire::Guid: {
        if (null) {
            out.put8(0);
            break;
        }
        std::string bytes = std::get_if<std::string>(&v.payload) ? v.asString() : std::string();
        bytes.resize(16, '\0');
        out.put8(16);
        out.put(bytes);
        break;
    }
    case Wire::Date2: {
        if (null) {
            out.put8(0);
            break;
        }
        const int64_t kDay = 864'000'000'000;
        int64_t local = 0;
        int offset = 0;
        if (auto x = std::get_if<Int128>(&v.payload)) {
            local = int64_t(*x >> 12);
            offset = int(*x & 0xFFF) - 2048;
        } else {
            local = intOf(v);
        }
        if (p.typeByte == type::kDateN) {
            out.put8(3);
            put24(out, uint32_t(local));
            break;
        }
        // time in units of the scale; datetimeoffset sends the instant (UTC) and the offset
        const int64_t instant = p.typeByte == type::kDateN + 3 ? local - int64_t(offset) * 600'000'000 : local;
        int64_t days = instant / kDay, units = instant % kDay;
        if (p.typeByte == type::kDateN + 1)
            days = 0;
        for (int i = p.scale; i < 7; ++i)
            units /= 10;
        const uint8_t timeBytes = p.scale <= 2 ? 3 : p.scale <= 4 ? 4 : 5;
        const uint8_t size = uint8_t(timeBytes + (p.typeByte == type::kDateN + 1 ? 0 : 3) +
                                     (p.typeByte == type::kDateN + 3 ? 2 : 0));
        out.put8(size);
        for (uint8_t i = 0; i < timeBytes; ++i)
            out.put8(uint8_t(uint64_t(units) >> (8 * i)));
        if (p.typeByte != type::kDateN + 1)
            put24(out, uint32_t(days));
        if (p.typeByte == type::kDateN + 3)
            out.put16(uint16_t(int16_t(offset)));
        break;
    }
    case Wire::Short:
        if (null) {
            out.put16(kNullShortLength);
            break;
        }
        if (p.dateAsText) {
            const Value text = Value::string(toSqlText(v), TypeKind::NVarChar);
            encodeText(p, text);
        } else {
            encodeText(p, v);
        }
        out.put16(uint16_t(scratch_.size()));
        out.put(scratch_);
        break;
    case Wire::Plp:
        if (null) {
            out.put64(kPlpNull);
            break;
        }
        encodeText(p, v);
        out.put64(scratch_.size());
        if (!scratch_.empty()) {
            out.put32(uint32_t(scratch_.size()));
            out.put(scratch_);
        }
        out.put32(0);
        break;
    case Wire::Long: {
        if (null) {
            out.put8(0);
            break;
        }
        static constexpr uint8_t kTextPointer[16] = {0x54, 0x45, 0x58, 0x54, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
        static constexpr uint8_t kTextTimestamp[8] = {1, 0, 0, 0, 0, 0, 0, 0};
        encodeText(p, v);
        out.put8(sizeof kTextPointer);
        out.put(kTextPointer, sizeof kTextPointer);
        out.put(kTextTimestamp, sizeof kTextTimestamp);
        out.put32(uint32_t(scratch_.size()));
        out.put(scratch_);
        break;
    }
    }
}

} // namespace sqlsim::tds
