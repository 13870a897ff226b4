#include "journal.h"

#include <regex>

namespace sqlsim {

uint64_t Journal::add(JournalEntry e)
{
    std::lock_guard lock(m_mutex);
    e.seq = m_next++;
    e.text = maskPasswords(e.text);
    m_entries.push_back(std::move(e));
    return m_entries.back().seq;
}

void Journal::complete(uint64_t seq, bool ok, std::optional<int64_t> rowCount, int32_t errorNumber,
                       const std::string& errorMessage, int tranCountAfter)
{
    std::lock_guard lock(m_mutex);
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        if (it->seq != seq) continue;
        it->ok = ok;
        it->rowCount = rowCount;
        it->errorNumber = errorNumber;
        it->errorMessage = errorMessage;
        it->tranCountAfter = tranCountAfter;
        return;
    }
}

std::vector<JournalEntry> Journal::entries() const
{
    std::lock_guard lock(m_mutex);
    return m_entries;
}

std::vector<std::string> Journal::statements() const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> out;
    for (const auto& e : m_entries)
        if (e.kind == JournalEntry::Kind::Batch || e.kind == JournalEntry::Kind::Rpc) out.push_back(e.text);
    return out;
}

void Journal::clear()
{
    std::lock_guard lock(m_mutex);
    m_entries.clear();
}

namespace {

// Splits the argument list of a procedure call at top-level commas,
// keeping quoted strings whole. Returns [begin, end) offsets.
std::vector<std::pair<size_t, size_t>> splitArguments(const std::string& s, size_t from)
{
    std::vector<std::pair<size_t, size_t>> out;
    size_t start = from;
    bool quoted = false;
    for (size_t i = from; i < s.size(); ++i) {
        char c = s[i];
        if (quoted) {
            if (c == '\'') {
                if (i + 1 < s.size() && s[i + 1] == '\'') ++i;
                else quoted = false;
            }
            continue;
        }
        if (c == '\'') quoted = true;
        else if (c == ',') {
            out.emplace_back(start, i);
            start = i + 1;
        } else if (c == '\n' || c == ';') {
            break;
        }
    }
    out.emplace_back(start, s.size());
    return out;
}

} // namespace

std::string maskPasswords(const std::string& text)
{
    static const std::regex named(R"((@(?:rmt)?password\s*=\s*)(N?'(?:[^']|'')*'))", std::regex::icase);
    static const std::regex loginPassword(R"((\bPASSWORD\s*=\s*)(N?'(?:[^']|'')*'))", std::regex::icase);
    std::string out = std::regex_replace(text, named, "$1***");
    out = std::regex_replace(out, loginPassword, "$1***");

    // sp_addlinkedsrvlogin by position: the fifth argument is the password.
    static const std::regex proc(R"(sp_addlinkedsrvlogin\s+)", std::regex::icase);
    std::smatch m;
    if (std::regex_search(out, m, proc)) {
        size_t from = size_t(m.position(0) + m.length(0));
        auto args = splitArguments(out, from);
        if (args.size() >= 5 && out.substr(args[4].first, args[4].second - args[4].first).find('@') == std::string::npos) {
            auto [b, e] = args[4];
            while (b < e && out[b] == ' ') ++b;
            while (e > b && (out[e - 1] == ' ' || out[e - 1] == '\r')) --e;
            if (e > b) out.replace(b, e - b, "***");
        }
    }
    return out;
}

} // namespace sqlsim
