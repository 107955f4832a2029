// Google Benchmark's console output followed by benchmarks' times as ratios to their baselines', all from the
// same run: wall time, and the CPU time of the benchmark's own thread (a peer such as the module emulator runs
// on a thread of its own and is not counted); or, where the benchmark counts it itself, a counter's ratio.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Each pair is {measured, baseline}, by run name ("BM_Name" or "BM_Name/arg").
    using Ratio = std::pair<std::string, std::string>;
    // {measured, baseline, counter}: the ratio of a counter that both set.
    struct CounterRatio {
        std::string measured;
        std::string baseline;
        std::string counter;
    };

    RatioReporter(std::string measured, std::string baseline, OutputOptions options);
    RatioReporter(std::vector<Ratio> ratios, std::vector<CounterRatio> counterRatios, OutputOptions options);

    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    struct Times {
        double wall;
        double cpu;
        benchmark::UserCounters counters;
    };

    std::vector<Ratio> ratios_;
    std::vector<CounterRatio> counterRatios_;
    std::map<std::string, Times> times_;
};

// Runs the benchmarks the command line selects with a RatioReporter (colours only on a terminal, as the
// library's own reporter does).
int RunWithRatio(int argc, char** argv, const std::string& measured, const std::string& baseline);
// The same with several pairs {measured, baseline}, and counter ratios after them.
int RunWithRatios(int argc, char** argv, std::vector<RatioReporter::Ratio> ratios,
                  std::vector<RatioReporter::CounterRatio> counterRatios = {});

}  // namespace bench
