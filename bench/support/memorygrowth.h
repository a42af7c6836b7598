#pragma once

#include <benchmark/benchmark.h>

#include <string>

// The resident memory of a process after a settled round of a repeated job and after its last,
// reported beside the growth allowed between them: what a long-running client keeps of its work
// must not grow with every round.
class MemoryGrowth
{
public:
    MemoryGrowth(int settledRound, double mostGrowthPercent)
        : m_settledRound(settledRound)
        , m_mostGrowthPercent(mostGrowthPercent)
    {}

    // The memory read at the end of a round.
    void roundEnded(double residentMB);
    // Counters "after_<settled>_MB", "after_<last>_MB", "growth_pct" and "growth_limit_pct".
    void report(benchmark::State &state) const;

private:
    int m_settledRound;
    double m_mostGrowthPercent;
    int m_rounds = 0;
    double m_settledMB = 0;
    double m_lastMB = 0;
};
