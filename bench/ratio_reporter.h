// Google Benchmark's console output followed by one benchmark's time as a ratio to a baseline's, both from
// the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter(std::string measured, std::string baseline, OutputOptions options);

  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override;

 private:
  std::string measured_;
  std::string baseline_;
  std::map<std::string, double> real_times_;
};

// Runs the benchmarks the command line selects with a RatioReporter (colours only on a terminal, as the
// library's own reporter does).
int RunWithRatio(int argc, char** argv, const std::string& measured, const std::string& baseline);

}  // namespace bench
