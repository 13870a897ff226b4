#include "request_reader.h"

#include "param_decoder.h"
#include "text_codec.h"

namespace sqlsim::tds {

namespace {

bool looksLikeAllHeaders(std::string_view payload)
{
    ByteReader r(payload);
    if (r.remaining() < 4)
        return false;
    uint32_t total = r.u32();
    if (total < 4 || total > payload.size())
        return false;
    size_t pos = 4;
    while (pos < total) {
        if (total - pos < 6)
            return false;
        ByteReader h(payload.substr(pos));
        uint32_t length = h.u32();
        uint16_t type = h.u16();
        if (length < 6 || length > total - pos || type < 1 || type > 3)
            return false;
        pos += length;
    }
    return true;
}

std::string bVarchar(ByteReader& r)
{
    uint8_t chars = r.u8();
    return utf16leToUtf8(r.view(size_t(chars) * 2));
}

// A transaction manager request gives its names' length in bytes.
std::string byteLengthName(ByteReader& r)
{
    uint8_t bytes = r.u8();
    if (bytes % 2 != 0)
        throw ProtocolError("transaction name is not UTF-16");
    return utf16leToUtf8(r.view(bytes));
}

std::string delimited(const std::string& name)
{
    std::string out = "[";
    for (char c : name) {
        out += c;
        if (c == ']')
            out += ']';
    }
    return out + "]";
}

std::string procedureById(uint16_t id)
{
    static const char* const kNames[] = {
        nullptr,           "sp_cursor",         "sp_cursoropen",      "sp_cursorprepare", "sp_cursorexecute",
        "sp_cursorprepexec", "sp_cursorunprepare", "sp_cursorfetch",   "sp_cursoroption",  "sp_cursorclose",
        "sp_executesql",   "sp_prepare",        "sp_execute",         "sp_prepexec",      "sp_prepexecrpc",
        "sp_unprepare",
    };
    if (id == 0 || id >= std::size(kNames))
        throw ProtocolError("unknown procedure id");
    return kNames[id];
}

bool isBatchSeparator(uint8_t b) { return b == 0x80 || b == 0xFE || b == 0xFF; }

std::string isolationPrefix(uint8_t level)
{
    static const char* const kLevels[] = {nullptr, "READ UNCOMMITTED", "READ COMMITTED", "REPEATABLE READ",
                                          "SERIALIZABLE", "SNAPSHOT"};
    if (level == 0 || level >= std::size(kLevels))
        return "";
    return std::string("SET TRANSACTION ISOLATION LEVEL ") + kLevels[level] + " ";
}

std::string beginText(uint8_t isolation, const std::string& name)
{
    return isolationPrefix(isolation) + "BEGIN TRANSACTION" + (name.empty() ? "" : " " + delimited(name));
}

} // namespace

uint64_t requestTransaction(std::string_view payload)
{
    if (!looksLikeAllHeaders(payload))
        return 0;
    ByteReader r(payload);
    uint32_t total = r.u32();
    size_t pos = 4;
    while (pos < total) {
        ByteReader h(payload.substr(pos));
        uint32_t length = h.u32();
        uint16_t type = h.u16();
        if (type == 2 && length >= 18)
            return h.u64();
        pos += length;
    }
    return 0;
}

void skipAllHeaders(ByteReader& r)
{
    std::string_view rest = r.view(r.remaining());
    r = ByteReader(rest);
    if (looksLikeAllHeaders(rest))
        r.skip(ByteReader(rest).u32());
}

std::string decodeSqlBatch(std::string_view payload)
{
    ByteReader r(payload);
    skipAllHeaders(r);
    if (r.remaining() % 2 != 0)
        throw ProtocolError("batch text is not UTF-16");
    return utf16leToUtf8(r.view(r.remaining()));
}

std::vector<RpcRequest> decodeRpc(std::string_view payload, CollationId collation)
{
    ByteReader r(payload);
    skipAllHeaders(r);
    std::vector<RpcRequest> calls;
    while (!r.atEnd()) {
        RpcRequest call;
        uint16_t nameLength = r.u16();
        if (nameLength == 0xFFFF)
            call.procName = procedureById(r.u16());
        else
            call.procName = utf16leToUtf8(r.view(size_t(nameLength) * 2));
        r.u16();  // option flags (recompile, no metadata): nothing to do with them here
        while (!r.atEnd()) {
            if (isBatchSeparator(r.peek8())) {
                r.u8();
                break;
            }
            RpcParam param;
            param.name = bVarchar(r);
            uint8_t status = r.u8();
            param.output = (status & 0x01) != 0;
            param.useDefault = (status & 0x02) != 0;  // fDefaultValue
            param.value = readParamValue(r, collation);
            call.params.push_back(std::move(param));
        }
        calls.push_back(std::move(call));
    }
    if (calls.empty())
        throw ProtocolError("RPC request without a call");
    return calls;
}

std::string decodeTransactionRequest(std::string_view payload)
{
    enum : uint16_t { kBegin = 5, kCommit = 7, kRollback = 8, kSave = 9 };
    ByteReader r(payload);
    skipAllHeaders(r);
    uint16_t request = r.u16();
    switch (request) {
    case kBegin: {
        uint8_t isolation = r.u8();
        std::string name = r.atEnd() ? "" : byteLengthName(r);
        return beginText(isolation, name);
    }
    case kCommit:
    case kRollback: {
        // A commit's name is ignored, as SQL Server does; a rollback's names
        // the savepoint (or the transaction) it goes back to.
        std::string name = r.atEnd() ? "" : byteLengthName(r);
        std::string text = request == kCommit ? "IF @@TRANCOUNT > 0 COMMIT" : "IF @@TRANCOUNT > 0 ROLLBACK";
        if (request == kRollback && !name.empty())
            text += " TRANSACTION " + delimited(name);
        if (!r.atEnd() && (r.u8() & 0x01)) {
            uint8_t isolation = r.atEnd() ? 0 : r.u8();
            std::string name = r.atEnd() ? "" : byteLengthName(r);
            text += " " + beginText(isolation, name);
        }
        return text;
    }
    case kSave: return "SAVE TRANSACTION " + delimited(byteLengthName(r));
    default: throw ProtocolError("unsupported transaction manager request");
    }
}

} // namespace sqlsim::tds
