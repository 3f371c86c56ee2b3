// What the benchmark programs share: a console reporter that keeps each benchmark's time for the
// ratio tables printed after the runs, and the ratio lines that `make bench` gathers into one
// summary table.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace zorvel {

// A benchmark's time per iteration in seconds. With --benchmark_repetitions the median
// repetition stands for the benchmark (with --benchmark_report_aggregates_only the aggregates are
// all there is); without repetitions, the one run.
class TimesReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred || r.iterations <= 0) continue;
      const double seconds =
          r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
      const std::string name = nameOf(r);
      if (r.run_type == Run::RT_Aggregate) {
        if (r.aggregate_name == "median") medians_[name] = seconds;
      } else {
        auto [it, added] = fastest_.emplace(name, seconds);
        if (!added) it->second = std::min(it->second, seconds);
      }
    }
  }

  // 0 when the benchmark did not run.
  double seconds(const std::string& name) const {
    if (auto m = medians_.find(name); m != medians_.end()) return m->second;
    if (auto f = fastest_.find(name); f != fastest_.end()) return f->second;
    return 0;
  }
  // seconds(slow) / seconds(fast), or 0 when either did not run.
  double ratio(const std::string& slow, const std::string& fast) const {
    const double a = seconds(slow), b = seconds(fast);
    return a > 0 && b > 0 ? a / b : 0;
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& [name, t] : fastest_) out.push_back(name);
    for (const auto& [name, t] : medians_)
      if (!fastest_.count(name)) out.push_back(name);
    return out;
  }

 private:
  static std::string nameOf(const Run& r) {
    std::string name = r.run_name.function_name;
    if (!r.run_name.args.empty()) name += "/" + r.run_name.args;
    return name;
  }

  std::map<std::string, double> medians_;
  std::map<std::string, double> fastest_;
};

// One line of the summary `make bench` prints at the end: what is compared, the ratio, and the
// goal it is held to ("-" where none is set). A ratio of 0 (a side did not run) prints as "-".
inline void printRatioLine(const std::string& what, double value, const char* goal) {
  if (value > 0) {
    std::printf("ratio: %s = %.2fx (goal %s)\n", what.c_str(), value, goal);
  } else {
    std::printf("ratio: %s = - (goal %s)\n", what.c_str(), goal);
  }
}

}  // namespace zorvel
