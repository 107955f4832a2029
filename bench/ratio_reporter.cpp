/*
 * Gathers each benchmark's times and counters as the library reports its runs, then prints the
 * requested ratios after the ordinary console output. ReportRuns files the figures under the run
 * name and Finalize looks up both names of a pair there, so a pair must spell the whole run name,
 * suffixes such as "/real_time/threads:2" included. RunWithRatios lets the library take its own
 * flags first, then runs the selected benchmarks with a reporter built from the pairs.
 */
#include "bench/ratio_reporter.h"

#include <unistd.h>

#include <cstdio>
#include <utility>

namespace bench {

namespace {

constexpr const char* kMedian = "median";

}  // namespace

RatioReporter::RatioReporter(std::string measured, std::string baseline, OutputOptions options)
    : RatioReporter(std::vector<Ratio>{{std::move(measured), std::move(baseline)}}, {}, options) {}

RatioReporter::RatioReporter(std::vector<Ratio> ratios, std::vector<CounterRatio> counterRatios, OutputOptions options)
    : ConsoleReporter(options), ratios_(std::move(ratios)), counterRatios_(std::move(counterRatios)) {}

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        // A failed run adds no entry; a name left with none at all has its ratios dropped in
        // Finalize.
        if (run.error_occurred) {
            continue;
        }
        // With repetitions the median stands for the benchmark; without, its one run does.
        const Times times{run.GetAdjustedRealTime(), run.GetAdjustedCPUTime(), run.counters};
        // The first run is kept until a median overwrites it: repetitions of 10, 12 and 11 leave
        // 10, then the median 11. An iteration run never replaces an entry, so a median stays
        // whatever the order.
        if (run.run_type == Run::RT_Iteration) {
            times_.try_emplace(run.run_name.str(), times);
        } else if (run.aggregate_name == kMedian) {
            times_[run.run_name.str()] = times;
        }
    }
}

void RatioReporter::Finalize() {
    ConsoleReporter::Finalize();
    for (const auto& [measured_name, baseline_name] : ratios_) {
        const auto measured = times_.find(measured_name);
        const auto baseline = times_.find(baseline_name);
        // A name is missing when the command line filtered its benchmark out or its runs failed; a
        // zero baseline would make the division meaningless.
        if (measured == times_.end() || baseline == times_.end() || baseline->second.wall <= 0 ||
            baseline->second.cpu <= 0) {
            continue;
        }
        // Adjusted times are per iteration in the benchmark's own time unit, so both sides must
        // use the same unit: 300 ns over 200 ns prints 1.500.
        std::printf("%s / %s = %.3f wall, %.3f CPU\n", measured_name.c_str(), baseline_name.c_str(),
                    measured->second.wall / baseline->second.wall, measured->second.cpu / baseline->second.cpu);
    }
    for (const CounterRatio& ratio : counterRatios_) {
        const auto measured = times_.find(ratio.measured);
        const auto baseline = times_.find(ratio.baseline);
        if (measured == times_.end() || baseline == times_.end()) continue;
        const auto measuredCounter = measured->second.counters.find(ratio.counter);
        const auto baselineCounter = baseline->second.counters.find(ratio.counter);
        // Both benchmarks must have set the counter. A measured value of zero is still printed, as
        // 0.000.
        if (measuredCounter == measured->second.counters.end() || baselineCounter == baseline->second.counters.end() ||
            baselineCounter->second.value <= 0) {
            continue;
        }
        std::printf("%s / %s = %.3f %s\n", ratio.measured.c_str(), ratio.baseline.c_str(),
                    measuredCounter->second.value / baselineCounter->second.value, ratio.counter.c_str());
    }
}

int RunWithRatio(int argc, char** argv, const std::string& measured, const std::string& baseline) {
    return RunWithRatios(argc, argv, {{measured, baseline}});
}

int RunWithRatios(int argc, char** argv, std::vector<RatioReporter::Ratio> ratios,
                  std::vector<RatioReporter::CounterRatio> counterRatios) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(std::move(ratios), std::move(counterRatios),
                           ::isatty(STDOUT_FILENO) != 0 ? benchmark::ConsoleReporter::OO_Defaults
                                                        : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
