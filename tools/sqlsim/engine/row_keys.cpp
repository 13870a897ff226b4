#include "row_keys.h"

#include "../core/text.h"

namespace sqlsim {

std::string keyOf(const Row& r, const std::vector<int>& cols)
{
    std::string k;
    for (int c : cols) {
        const Value& v = r[size_t(c)];
        if (v.isNull()) k += '\x01';
        else if (v.type.isCharacter()) k += collationKey(v.asString(), v.type.collation);
        else k += toDisplayText(v);
        k += '\x00';
    }
    return k;
}

std::string keyText(const Row& r, const std::vector<int>& cols)
{
    std::string k;
    for (size_t i = 0; i < cols.size(); ++i) k += (i ? ", " : "") + toSqlText(r[size_t(cols[i])]);
    return k;
}

std::vector<int> indexes(const Table& t, const std::vector<std::string>& names, CollationId c)
{
    std::vector<int> out;
    for (const auto& n : names) out.push_back(t.findColumn(n, c));
    return out;
}

} // namespace sqlsim
