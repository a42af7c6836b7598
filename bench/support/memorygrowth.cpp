/*
 * Keeps the reading of the settled round and of the last round, then reports both along with the
 * growth between them.
 */
#include "bench/support/memorygrowth.h"

void MemoryGrowth::roundEnded(double residentMB)
{
    m_lastMB = residentMB;
    if (++m_rounds == m_settledRound)
        m_settledMB = residentMB;
}

void MemoryGrowth::report(benchmark::State &state) const
{
    state.counters["after_" + std::to_string(m_settledRound) + "_MB"] = m_settledMB;
    state.counters["after_" + std::to_string(m_rounds) + "_MB"] = m_lastMB;
    // Reports 0 when no settled reading exists; 110 MB after 100 MB gives 10.
    state.counters["growth_pct"] = m_settledMB > 0 ? (m_lastMB / m_settledMB - 1) * 100 : 0;
    state.counters["growth_limit_pct"] = m_mostGrowthPercent;
}
