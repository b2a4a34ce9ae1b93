#pragma once
// A console reporter that also keeps each benchmark's real time per
// iteration, so a program can print how our code compares with a peer
// measured in the same run.
#include <QLoggingCategory>
#include <QString>

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class BenchRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (!run.error_occurred)
                times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
    }

    // The wall-clock time per iteration of the benchmark `name`, in its own
    // unit: the median of its repetitions when it was repeated; 0 when it did
    // not run (filtered out or skipped).
    double realTime(const std::string& name) const
    {
        if (const auto median = times_.find(name + "_median"); median != times_.end())
            return median->second;
        const auto found = times_.find(name);
        return found == times_.end() ? 0 : found->second;
    }

    // How many times longer the peer took than ours, by wall-clock time; 0
    // when either is missing (filtered out, skipped, or took no time).
    double peerOverOurs(const std::string& ours, const std::string& peer) const
    {
        const double a = realTime(ours);
        const double b = realTime(peer);
        if (a <= 0 || b <= 0)
            return 0;
        return b / a;
    }

private:
    std::map<std::string, double> times_;
};

// Runs the benchmarks the command line selects, reporting to `reporter`,
// with the engine's debug and info logging silenced; false when the command
// line holds arguments the benchmark library does not know. A
// QCoreApplication must exist.
inline bool runBenchmarks(int& argc, char** argv, BenchRatioReporter& reporter)
{
    QLoggingCategory::setFilterRules(
        QStringLiteral("com.brenvik.kestrumv2.*.debug=false\ncom.brenvik.kestrumv2.*.info=false"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return false;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return true;
}
