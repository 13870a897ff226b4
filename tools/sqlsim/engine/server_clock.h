#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <string>

namespace sqlsim {

// The clock a server's date functions read: the machine's clock (the
// default), a fixed moment, or the machine's clock moved by an offset. Its
// local time is the machine's zone, as a real server's GETDATE is.
struct ServerClock {
    using TimePoint = std::chrono::system_clock::time_point;

    std::optional<TimePoint> fixed;
    std::chrono::milliseconds offset{0};

    static ServerClock real() { return {}; }
    static ServerClock fixedAt(TimePoint moment) { return {moment, {}}; }
    static ServerClock movedBy(std::chrono::milliseconds offset) { return {std::nullopt, offset}; }
    // A fixed moment given as local wall-clock time "YYYY-MM-DD hh:mm:ss[.mmm]"
    // ('T' may stand for the blank). Throws std::invalid_argument on another form.
    static ServerClock fixedAtLocal(const std::string& wallClock);

    TimePoint now() const { return fixed ? *fixed : std::chrono::system_clock::now() + offset; }
};

// A server's clock, changed by tests while its sessions read it.
class ClockSetting {
public:
    void set(const ServerClock& clock)
    {
        std::lock_guard lock(m_mutex);
        m_clock = clock;
    }
    ServerClock get() const
    {
        std::lock_guard lock(m_mutex);
        return m_clock;
    }
    ServerClock::TimePoint now() const { return get().now(); }

private:
    mutable std::mutex m_mutex;
    ServerClock m_clock;
};

} // namespace sqlsim
