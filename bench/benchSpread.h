// Google Benchmark runs with their spread: every benchmark is repeated (five
// times unless --benchmark_repetitions says otherwise), and after the usual
// table one line per benchmark gives the minimum and the median over the
// repetitions of its real time per iteration and of each counter, with the
// machine's load. A peer measured beside ours is a benchmark of the same
// process, so its line comes from the same run; a target is judged on the
// median.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "benchTools.h"

namespace bench {

class SpreadReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, as the library's own reporter does.
    SpreadReporter()
        : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular)
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.error_occurred)
                continue;
            const std::string name = r.benchmark_name();
            auto found = m_figures.find(name);
            if (found == m_figures.end()) {
                m_order.push_back(name);
                found = m_figures.emplace(name, Figures {}).first;
            }
            Figures& f = found->second;
            f.unit = benchmark::GetTimeUnitString(r.time_unit);
            f.time.push_back(r.GetAdjustedRealTime());
            for (const auto& [counter, value] : r.counters)
                f.counters[counter].push_back(value.value);
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nmin / median over the repetitions (load %.2f):\n", LoadAverage());
        for (const std::string& name : m_order) {
            const Figures& f = m_figures.at(name);
            std::printf("%-48s n %2zu  time %10.4g / %10.4g %s", name.c_str(), f.time.size(), Min(f.time),
                Median(f.time), f.unit.c_str());
            for (const auto& [counter, values] : f.counters)
                std::printf("  %s %.4g / %.4g", counter.c_str(), Min(values), Median(values));
            std::printf("\n");
        }
    }

private:
    struct Figures {
        std::string unit;
        std::vector<double> time;
        std::map<std::string, std::vector<double>> counters;
    };
    std::vector<std::string> m_order;
    std::map<std::string, Figures> m_figures;
};

// benchmark::Initialize with five repetitions unless the command line sets
// them; false, with a message, when an argument is not understood.
inline bool InitializeRepeated(int argc, char** argv)
{
    static std::vector<char*> args;
    static char repetitions[] = "--benchmark_repetitions=5";
    args.assign(argv, argv + argc);
    bool given = false;
    for (char* a : args)
        given = given || std::strncmp(a, "--benchmark_repetitions", 23) == 0;
    if (!given)
        args.push_back(repetitions);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    return !benchmark::ReportUnrecognizedArguments(count, args.data());
}

// The registered benchmarks, reported with their spread.
inline void RunWithSpread()
{
    SpreadReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
}

} // namespace bench
