#pragma once

// COLMETADATA, ROW and RETURNVALUE: how each SqlType goes on the wire.
//   tinyint..bigint  INTN           bit              BITN
//   decimal/numeric  DECIMALN       money/smallmoney MONEYN 8/4
//   float/real       FLTN 8/4       datetime/small   DATETIMN 8/4
//   char/varchar     BIGCHAR/BIGVARCHAR, data in code page 1252
//   nchar/nvarchar   NCHAR/NVARCHAR, UTF-16LE
//   binary/varbinary BIGBINARY/BIGVARBINARY
//   timestamp        BIGBINARY(8), user type 80
//   text/ntext       TEXT/NTEXT (with text pointer), as SQL Server sends them
//   (max) types      PLP from 7.2 on; TEXT/NTEXT/IMAGE on 7.1, as SQL Server
//                    does for clients that predate (max)

#include "endpoint.h"
#include "packet.h"

#include <array>
#include <string>
#include <vector>

namespace sqlsim::tds {

class ResultEncoder {
public:
    explicit ResultEncoder(uint32_t tdsVersion)
        : tds72_((tdsVersion >> 24) >= 0x72), tds73_((tdsVersion >> 24) >= 0x73)
    {
    }

    void columnMetadata(PacketWriter& out, const std::vector<ColumnInfo>& columns);
    // Values beyond the announced columns are ignored; missing ones go as NULL.
    void row(PacketWriter& out, const std::vector<Value>& values);
    void returnValue(PacketWriter& out, uint16_t ordinal, const std::string& name, const Value& value,
                     bool outputParam);

    enum class Wire : uint8_t { IntN, BitN, DecimalN, MoneyN, FltN, DateTimeN, Short, Plp, Long, Guid, Date2 };
    enum class Text : uint8_t { None, Cp1252, Utf16 };

    struct Plan {
        Wire wire;
        Text text = Text::None;
        uint8_t typeByte = 0;
        uint8_t size = 0;          // fixed-size numeric kinds
        uint8_t precision = 0, scale = 0;
        uint32_t maxBytes = 0;     // Short kinds
        bool padded = false;       // char/nchar/binary: values are padded to maxBytes
        bool hasCollation = false;
        std::array<uint8_t, 5> collation{};
        bool caseSensitive = false;
        uint16_t userType = 0;
        bool fixedLength = false;  // a NOT NULL column of a fixed type: INT4, FLT8, ... without lengths
        bool dateAsText = false;   // date/time types before TDS 7.3 travel as nvarchar text
    };

    // tds73: date, time, datetime2 and datetimeoffset have their own types; before, nvarchar.
    static Plan planFor(const SqlType& type, bool tds72, bool tds73 = true);

private:
    void typeInfo(PacketWriter& out, const Plan& p, bool withTableName);
    void value(PacketWriter& out, const Plan& p, const Value& v);
    void encodeText(const Plan& p, const Value& v);  // into scratch_

    bool tds72_;
    bool tds73_;
    std::vector<Plan> plans_;
    Bytes scratch_;
};

} // namespace sqlsim::tds
