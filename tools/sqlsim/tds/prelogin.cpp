#include "prelogin.h"

#include <vector>

namespace sqlsim::tds {

namespace {
constexpr uint8_t kVersion = 0, kEncryption = 1, kInstOpt = 2, kThreadId = 3, kMars = 4, kTerminator = 0xFF;
} // namespace

PreloginRequest parsePrelogin(std::string_view payload)
{
    PreloginRequest req;
    ByteReader r(payload);
    for (;;) {
        uint8_t option = r.u8();
        if (option == kTerminator)
            break;
        uint16_t offset = r.u16be();
        uint16_t length = r.u16be();
        std::string_view value = r.at(offset, length);
        if (option == kEncryption && length >= 1)
            req.encryption = uint8_t(value[0]);
    }
    return req;
}

Bytes buildPreloginResponse(const ServerIdentity& identity, uint8_t encryption)
{
    struct Option {
        uint8_t token;
        Bytes value;
    };
    Bytes version;
    put8(version, identity.majorVersion);
    put8(version, identity.minorVersion);
    put16be(version, identity.build);
    put16be(version, 0);
    std::vector<Option> options = {
        {kVersion, version},
        {kEncryption, Bytes(1, char(encryption))},
        {kInstOpt, Bytes(1, '\0')},
        {kThreadId, Bytes()},
    };
    // MARS came with SQL Server 2005; a 2000 does not know the option.
    if (identity.majorVersion >= 9)
        options.push_back({kMars, Bytes(1, '\0')});
    Bytes out;
    size_t offset = options.size() * 5 + 1;
    Bytes data;
    for (const Option& o : options) {
        put8(out, o.token);
        put16be(out, uint16_t(offset + data.size()));
        put16be(out, uint16_t(o.value.size()));
        data += o.value;
    }
    put8(out, kTerminator);
    return out + data;
}

} // namespace sqlsim::tds
