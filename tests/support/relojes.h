#pragma once

// The two clocks a test of the tool meets, the tool's own and the servers'
// GETDATE, held at one moment.

#include "sim_fixture.h"

#include "platform/sistema/sistema.h"

#include <QDateTime>

namespace testsupport {

inline QDateTime momentoPrueba() { return QDateTime::fromString(QString::fromLatin1(kMomentoPrueba), "yyyy-MM-dd HH:mm:ss"); }

// The servers' clock at a local moment, as the tool's clock reads it.
inline sqlsim::ServerClock relojServidor(const QDateTime& momento)
{
    return sqlsim::ServerClock::fixedAt(std::chrono::system_clock::time_point(std::chrono::milliseconds(momento.toMSecsSinceEpoch())));
}

// Sets both clocks to one moment; the tool's clock goes back to the machine's
// when the guard goes (the servers go with their fixture).
class RelojesFijos {
public:
    explicit RelojesFijos(sqlsim::Simulator& sim, const QDateTime& momento = momentoPrueba()) : m_sim(sim) { poner(momento); }
    ~RelojesFijos() { platform::sistema::setClock(std::nullopt); }
    RelojesFijos(const RelojesFijos&) = delete;
    RelojesFijos& operator=(const RelojesFijos&) = delete;

    void poner(const QDateTime& momento)
    {
        platform::sistema::setClock(momento);
        m_sim.setClock(relojServidor(momento));
    }

private:
    sqlsim::Simulator& m_sim;
};

} // namespace testsupport
