// Google Benchmark's console output followed by benchmarks' times as ratios to their baselines', all from the
// same run: wall time, and the CPU time of the benchmark's own thread (a peer such as the module emulator runs
// on a thread of its own and is not counted).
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

    RatioReporter(std::string measured, std::string baseline, OutputOptions options);
    RatioReporter(std::vector<Ratio> ratios, OutputOptions options);

    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    struct Times {
        double wall;
        double cpu;
    };

    std::vector<Ratio> ratios_;
    std::map<std::string, Times> times_;
};

// Runs the benchmarks the command line selects with a RatioReporter (colours only on a terminal, as the
// library's own reporter does).
int RunWithRatio(int argc, char** argv, const std::string& measured, const std::string& baseline);
// The same with several pairs {measured, baseline}.
int RunWithRatios(int argc, char** argv, std::vector<RatioReporter::Ratio> ratios);

}  // namespace bench
