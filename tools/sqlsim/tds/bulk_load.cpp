#include "bulk_load.h"

#include "param_decoder.h"
#include "text_codec.h"

namespace sqlsim::tds {

namespace {

constexpr uint8_t kColMetadata = 0x81, kRow = 0xD1, kNbcRow = 0xD2, kDone = 0xFD;

std::string utf16Text(ByteReader& r, size_t chars) { return utf16leToUtf8(r.view(chars * 2)); }

} // namespace

BulkLoadData decodeBulkLoad(std::string_view payload, uint32_t tdsVersion, CollationId collation)
{
    ByteReader r(payload);
    if (r.u8() != kColMetadata)
        throw ProtocolError("bulk load without COLMETADATA");
    uint16_t count = r.u16();
    if (count == 0xFFFF)
        count = 0;
    BulkLoadData out;
    std::vector<TypeInfo> types;
    for (uint16_t i = 0; i < count; ++i) {
        if (tdsVersion >= kTds72)
            r.u32();  // user type
        else
            r.u16();
        uint16_t flags = r.u16();
        TypeInfo type = readTypeInfo(r);
        if (isTextType(type)) {
            // the table name: in parts from 7.2 on
            size_t parts = tdsVersion >= kTds72 ? r.u8() : 1;
            for (size_t p = 0; p < parts; ++p) {
                uint16_t n = r.u16();
                r.skip(size_t(n) * 2);
            }
        }
        ColumnInfo c;
        c.name = utf16Text(r, r.u8());
        c.nullable = (flags & 0x0001) != 0;
        c.identity = (flags & 0x0010) != 0;
        out.columns.push_back(std::move(c));
        types.push_back(type);
    }
    // A DONE ends the rows; some clients end the message without one.
    while (!r.atEnd()) {
        uint8_t token = r.u8();
        if (token == kDone)
            break;
        if (token != kRow && token != kNbcRow)
            throw ProtocolError("unexpected token in a bulk load");
        std::vector<uint8_t> nulls;
        if (token == kNbcRow) {
            std::string_view bits = r.view((types.size() + 7) / 8);
            nulls.assign(bits.begin(), bits.end());
        }
        std::vector<Value> row;
        row.reserve(types.size());
        for (size_t i = 0; i < types.size(); ++i) {
            if (!nulls.empty() && (nulls[i / 8] >> (i % 8)) & 1) {
                TypeInfo none;
                none.type = 0x1F;
                row.push_back(readValue(r, none, collation, ValueForm::Row));
                continue;
            }
            row.push_back(readValue(r, types[i], collation, ValueForm::Row));
        }
        out.rows.push_back(std::move(row));
    }
    if (!out.rows.empty())
        for (size_t i = 0; i < types.size(); ++i) out.columns[i].type = out.rows.front()[i].type;
    return out;
}

} // namespace sqlsim::tds
