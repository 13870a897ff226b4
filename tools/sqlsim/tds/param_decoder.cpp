#include "param_decoder.h"

#include "text_codec.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace sqlsim::tds {

namespace {

namespace type {
constexpr uint8_t kNull = 0x1F, kImage = 0x22, kText = 0x23, kGuid = 0x24, kVarBinary = 0x25, kIntN = 0x26,
                  kVarChar = 0x27, kDateN = 0x28, kTimeN = 0x29, kDateTime2N = 0x2A, kDateTimeOffsetN = 0x2B,
                  kBinary = 0x2D, kChar = 0x2F, kInt1 = 0x30, kBit = 0x32, kInt2 = 0x34, kDecimal = 0x37,
                  kInt4 = 0x38, kDateTim4 = 0x3A, kFlt4 = 0x3B, kMoney = 0x3C, kDateTime = 0x3D, kFlt8 = 0x3E,
                  kNumeric = 0x3F, kNText = 0x63, kBitN = 0x68, kDecimalN = 0x6A, kNumericN = 0x6C, kFltN = 0x6D,
                  kMoneyN = 0x6E, kDateTimeN = 0x6F, kMoney4 = 0x7A, kInt8 = 0x7F, kBigVarBinary = 0xA5,
                  kBigVarChar = 0xA7, kBigBinary = 0xAD, kBigChar = 0xAF, kNVarChar = 0xE7, kNChar = 0xEF;
} // namespace type

constexpr uint64_t kPlpNull = ~uint64_t(0);

SqlType makeType(TypeKind kind, int32_t length = 0)
{
    SqlType t;
    t.kind = kind;
    t.length = length;
    return t;
}

Value nullOr(SqlType t, bool isNull, Value::Payload p)
{
    return isNull ? Value::null(t) : Value(t, std::move(p));
}

int64_t signExtend(uint64_t v, size_t bytes)
{
    if (bytes >= 8)
        return int64_t(v);
    uint64_t sign = uint64_t(1) << (bytes * 8 - 1);
    return int64_t((v ^ sign) - sign);
}

TypeKind intKind(size_t size)
{
    switch (size) {
    case 1: return TypeKind::TinyInt;
    case 2: return TypeKind::SmallInt;
    case 8: return TypeKind::BigInt;
    default: return TypeKind::Int;
    }
}

Value readInt(ByteReader& r, size_t size, bool isNull)
{
    SqlType t = makeType(intKind(size));
    if (isNull)
        return Value::null(t);
    uint64_t raw = r.uN(size);
    // tinyint is the one unsigned integer type
    return Value(t, size == 1 ? int64_t(raw) : signExtend(raw, size));
}

Value readFloat(ByteReader& r, size_t size, bool isNull)
{
    if (size != 4 && size != 8)
        throw ProtocolError("bad float length");
    SqlType t = makeType(size == 4 ? TypeKind::Real : TypeKind::Float);
    if (isNull)
        return Value::null(t);
    if (size == 4) {
        uint32_t bits = r.u32();
        float f;
        std::memcpy(&f, &bits, 4);
        return Value(t, double(f));
    }
    uint64_t bits = r.u64();
    double d;
    std::memcpy(&d, &bits, 8);
    return Value(t, d);
}

Value readMoney(ByteReader& r, size_t size, bool isNull)
{
    if (size != 4 && size != 8)
        throw ProtocolError("bad money length");
    SqlType t = makeType(size == 4 ? TypeKind::SmallMoney : TypeKind::Money);
    if (isNull)
        return Value::null(t);
    if (size == 4)
        return Value(t, int64_t(int32_t(r.u32())));
    uint64_t high = r.u32();
    uint64_t low = r.u32();
    return Value(t, int64_t((high << 32) | low));
}

Value readDateTime(ByteReader& r, size_t size, bool isNull)
{
    if (size != 4 && size != 8)
        throw ProtocolError("bad datetime length");
    SqlType t = makeType(size == 4 ? TypeKind::SmallDateTime : TypeKind::DateTime);
    if (isNull)
        return Value::null(t);
    if (size == 4) {
        int64_t days = r.u16();
        int64_t minutes = r.u16();
        return Value(t, days * kTicksPerDay + minutes * 60 * kTicksPerSecond);
    }
    int64_t days = int32_t(r.u32());
    int64_t ticks = r.u32();
    return Value(t, days * kTicksPerDay + ticks);
}

Value readDecimal(ByteReader& r, uint8_t precision, uint8_t scale, size_t size, bool isNull)
{
    SqlType t = makeType(TypeKind::Decimal);
    t.precision = precision;
    t.scale = scale;
    if (isNull)
        return Value::null(t);
    if (size < 2 || size > 17)
        throw ProtocolError("bad decimal length");
    uint8_t sign = r.u8();
    unsigned __int128 magnitude = 0;
    const uint8_t* p = r.take(size - 1);
    for (size_t i = size - 1; i-- > 0;)
        magnitude = (magnitude << 8) | p[i];
    Int128 x = Int128(magnitude);
    return Value(t, sign ? x : -x);
}

size_t timeBytes(uint8_t scale) { return scale <= 2 ? 3 : scale <= 4 ? 4 : 5; }

std::string readPlp(ByteReader& r, bool& isNull)
{
    uint64_t total = r.u64();
    isNull = total == kPlpNull;
    std::string data;
    if (isNull)
        return data;
    for (;;) {
        uint32_t chunk = r.u32();
        if (chunk == 0)
            break;
        data += r.view(chunk);
    }
    return data;
}

Value stringValue(TypeKind kind, int32_t length, CollationId collation, bool isNull, std::string_view raw,
                  bool unicode)
{
    SqlType t = makeType(kind, length);
    t.collation = collation;
    if (isNull)
        return Value::null(t);
    return Value(t, unicode ? utf16leToUtf8(raw) : cp1252ToUtf8(raw));
}

} // namespace

TypeInfo readTypeInfo(ByteReader& r)
{
    TypeInfo t;
    t.type = r.u8();
    switch (t.type) {
    case type::kNull:
    case type::kInt1:
    case type::kInt2:
    case type::kInt4:
    case type::kInt8:
    case type::kBit:
    case type::kFlt4:
    case type::kFlt8:
    case type::kMoney:
    case type::kMoney4:
    case type::kDateTime:
    case type::kDateTim4:
    case type::kDateN: return t;

    case type::kIntN:
    case type::kBitN:
    case type::kFltN:
    case type::kMoneyN:
    case type::kDateTimeN:
    case type::kGuid:
    case type::kChar:
    case type::kVarChar:
    case type::kBinary:
    case type::kVarBinary: t.maxLength = r.u8(); return t;

    case type::kDecimal:
    case type::kNumeric:
    case type::kDecimalN:
    case type::kNumericN:
        t.maxLength = r.u8();
        t.precision = r.u8();
        t.scale = r.u8();
        return t;

    case type::kTimeN:
    case type::kDateTime2N:
    case type::kDateTimeOffsetN:
        t.scale = r.u8();
        if (t.scale > 7)
            throw ProtocolError("bad time scale");
        return t;

    case type::kBigVarChar:
    case type::kBigChar:
    case type::kNVarChar:
    case type::kNChar:
    case type::kBigVarBinary:
    case type::kBigBinary:
        t.maxLength = r.u16();
        if (t.type != type::kBigVarBinary && t.type != type::kBigBinary)
            r.skip(5);  // collation; the value takes the server's
        return t;

    case type::kText:
    case type::kNText:
    case type::kImage:
        t.maxLength = r.u32();
        if (t.type != type::kImage)
            r.skip(5);
        return t;
    }
    throw ProtocolError("unsupported parameter type");
}

bool isTextType(const TypeInfo& t)
{
    return t.type == type::kText || t.type == type::kNText || t.type == type::kImage;
}

Value readValue(ByteReader& r, const TypeInfo& info, CollationId collation, ValueForm form)
{
    const uint8_t typeByte = info.type;
    switch (typeByte) {
    case type::kNull: return Value::null(makeType(TypeKind::Int));
    case type::kInt1: return readInt(r, 1, false);
    case type::kInt2: return readInt(r, 2, false);
    case type::kInt4: return readInt(r, 4, false);
    case type::kInt8: return readInt(r, 8, false);
    case type::kBit: return Value(makeType(TypeKind::Bit), int64_t(r.u8() != 0));
    case type::kFlt4: return readFloat(r, 4, false);
    case type::kFlt8: return readFloat(r, 8, false);
    case type::kMoney: return readMoney(r, 8, false);
    case type::kMoney4: return readMoney(r, 4, false);
    case type::kDateTime: return readDateTime(r, 8, false);
    case type::kDateTim4: return readDateTime(r, 4, false);

    case type::kIntN:
    case type::kBitN:
    case type::kFltN:
    case type::kMoneyN:
    case type::kDateTimeN: {
        // The declared length picks the type (a NULL has no data to tell);
        // a value carries the same length.
        size_t maxLength = info.maxLength;
        uint8_t size = r.u8();
        bool isNull = size == 0;
        if (!isNull && size != maxLength)
            throw ProtocolError("value length differs from the declared one");
        switch (typeByte) {
        case type::kIntN:
            if (maxLength != 1 && maxLength != 2 && maxLength != 4 && maxLength != 8)
                throw ProtocolError("bad integer length");
            return readInt(r, maxLength, isNull);
        case type::kBitN:
            if (maxLength != 1)
                throw ProtocolError("bad bit length");
            return nullOr(makeType(TypeKind::Bit), isNull, isNull ? 0 : int64_t(r.u8() != 0));
        case type::kFltN: return readFloat(r, maxLength, isNull);
        case type::kMoneyN: return readMoney(r, maxLength, isNull);
        default: return readDateTime(r, maxLength, isNull);
        }
    }

    case type::kDecimal:
    case type::kNumeric:
    case type::kDecimalN:
    case type::kNumericN: {
        uint8_t size = r.u8();
        return readDecimal(r, info.precision, info.scale, size, size == 0);
    }

    case type::kGuid: {
        uint8_t size = r.u8();
        SqlType t = makeType(TypeKind::UniqueIdentifier, 16);
        if (size == 0)
            return Value::null(t);
        if (size != 16)
            throw ProtocolError("bad uniqueidentifier length");
        return Value(t, std::string(r.view(16)));
    }

    case type::kDateN: {
        uint8_t size = r.u8();
        SqlType t = makeType(TypeKind::Date);
        if (size == 0)
            return Value::null(t);
        return Value(t, int64_t(r.uN(3)));
    }
    case type::kTimeN:
    case type::kDateTime2N:
    case type::kDateTimeOffsetN: {
        uint8_t scale = info.scale;
        uint8_t size = r.u8();
        SqlType t = makeType(typeByte == type::kTimeN        ? TypeKind::Time
                             : typeByte == type::kDateTime2N ? TypeKind::DateTime2
                                                             : TypeKind::DateTimeOffset);
        t.scale = scale;
        if (size == 0)
            return Value::null(t);
        int64_t units = int64_t(r.uN(timeBytes(scale)));
        for (int i = scale; i < 7; ++i)
            units *= 10;
        if (typeByte == type::kTimeN)
            return Value(t, units);
        units += int64_t(r.uN(3)) * 864'000'000'000;
        if (typeByte == type::kDateTime2N)
            return Value(t, units);
        // the instant comes as UTC; the value keeps the local time and the offset
        int offset = int16_t(r.u16());
        units += int64_t(offset) * 600'000'000;
        return Value(t, Int128(units) * 4096 + (offset + 2048));
    }

    case type::kChar:
    case type::kVarChar:
    case type::kBinary:
    case type::kVarBinary: {
        int32_t maxLength = int32_t(info.maxLength);
        uint8_t size = r.u8();
        bool isNull = size == 0;  // these old types cannot carry an empty value
        std::string_view raw = r.view(size);
        if (typeByte == type::kBinary || typeByte == type::kVarBinary) {
            SqlType t = makeType(typeByte == type::kBinary ? TypeKind::Binary : TypeKind::VarBinary, maxLength);
            return nullOr(t, isNull, std::string(raw));
        }
        return stringValue(typeByte == type::kChar ? TypeKind::Char : TypeKind::VarChar, maxLength, collation,
                           isNull, raw, false);
    }

    case type::kBigVarChar:
    case type::kBigChar:
    case type::kNVarChar:
    case type::kNChar:
    case type::kBigVarBinary:
    case type::kBigBinary: {
        uint32_t maxLength = info.maxLength;
        bool unicode = typeByte == type::kNVarChar || typeByte == type::kNChar;
        bool binary = typeByte == type::kBigVarBinary || typeByte == type::kBigBinary;
        bool plp = maxLength == 0xFFFF;
        bool isNull = false;
        std::string raw;
        if (plp) {
            raw = readPlp(r, isNull);
        } else {
            uint16_t size = r.u16();
            isNull = size == 0xFFFF;
            if (!isNull)
                raw = std::string(r.view(size));
        }
        bool fixed = typeByte == type::kBigChar || typeByte == type::kNChar || typeByte == type::kBigBinary;
        int32_t length = plp ? -1 : unicode ? int32_t(maxLength / 2) : int32_t(maxLength);
        if (binary) {
            SqlType t = makeType(fixed ? TypeKind::Binary : TypeKind::VarBinary, length);
            return nullOr(t, isNull, std::move(raw));
        }
        TypeKind kind = unicode ? (fixed ? TypeKind::NChar : TypeKind::NVarChar)
                                : (fixed ? TypeKind::Char : TypeKind::VarChar);
        return stringValue(kind, length, collation, isNull, raw, unicode);
    }

    case type::kText:
    case type::kNText:
    case type::kImage: {
        bool isNull = false;
        if (form == ValueForm::Row) {
            // In a row the data follows a text pointer and a timestamp; no pointer is a NULL.
            uint8_t pointer = r.u8();
            isNull = pointer == 0;
            if (!isNull)
                r.skip(size_t(pointer) + 8);
        }
        std::string_view raw;
        if (!isNull) {
            uint32_t size = r.u32();
            isNull = form == ValueForm::Parameter && size == 0xFFFFFFFF;
            if (!isNull)
                raw = r.view(size);
        }
        if (typeByte == type::kImage)
            return nullOr(makeType(TypeKind::Image, 2147483647), isNull, std::string(raw));
        bool unicode = typeByte == type::kNText;
        return stringValue(unicode ? TypeKind::NText : TypeKind::Text, -1, collation, isNull, raw, unicode);
    }
    }
    throw ProtocolError("unsupported parameter type");
}

Value readParamValue(ByteReader& r, CollationId collation)
{
    TypeInfo info = readTypeInfo(r);
    return readValue(r, info, collation, ValueForm::Parameter);
}

} // namespace sqlsim::tds
