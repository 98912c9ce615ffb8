// SPDX-License-Identifier: MIT
// A console reporter that also keeps each benchmark's time per iteration, so that a
// benchmark can print the ratio its target is stated in, and the build type it was built
// as. Runs that failed are not kept.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// The arguments with repetitions in random interleaving put first, so that a ratio is one
// of medians taken side by side even when the machine's speed drifts over seconds (a
// shared machine's does); the caller's own arguments come after and so win.
inline std::vector<char*> with_side_by_side_repetitions(int argc, char** argv) {
    static char repetitions[] = "--benchmark_repetitions=9";
    static char interleaving[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> arguments{argv[0], repetitions, interleaving};
    arguments.insert(arguments.end(), argv + 1, argv + argc);
    arguments.push_back(nullptr);
    return arguments;
}

class TimedReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            if (!run.error_occurred) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // The time of the named benchmark, its median over repetitions where it was repeated;
    // 0 when it did not run.
    [[nodiscard]] double time_of(const std::string& name) const {
        auto found = times_.find(name + "_median");
        if (found == times_.end()) found = times_.find(name);
        return found == times_.end() ? 0.0 : found->second;
    }

private:
    std::map<std::string, double> times_;
};

// The build type this benchmark was built as: every build type is timed alike.
inline constexpr const char* build_type = RETROPC_BUILD_TYPE;
