// SPDX-License-Identifier: MIT
// What recording costs a whole run of the built trivora, headless, end to end: each pair
// of runs at 2000 points, one recording and one not, in turn, and the ratio of their
// medians (target at most 1.05); then the size of a 30-second recording at
// RETROPC_SPEED=6000. Not a test; the programs are run as a user runs them.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "run_program.hpp"
#include "timed_reporter.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// trivora from the program folder with these settings added; the seconds it took.
double run_trivora(const std::map<std::string, std::string>& settings) {
    test_support::ProgramRun run = test_support::program_run("trivora", settings);
    run.standard_input.reset();
    run.timeout = std::chrono::seconds(600);
    const auto started = Clock::now();
    const test_support::Ended ended = test_support::run_program(run);
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    if (ended.exit_status != 0) throw std::runtime_error("trivora failed: " + ended.standard_error);
    return seconds;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

const std::string whole_run_keys = "2000<Enter>v";

// One iteration is a pair; which of the two goes first alternates, so neither is always
// the one that finds the caches warm or the machine busier.
void trivora_whole_run_with_and_without(benchmark::State& state) {
    const auto gif = (fs::temp_directory_path() / ("recording-run-bench-" + std::to_string(::getpid()) + ".gif")).string();
    std::vector<double> without;
    std::vector<double> with;
    bool recording_first = false;
    for (auto _ : state) {
        double recorded = 0;
        double plain = 0;
        const auto record = [&] { recorded = run_trivora({{"RETROPC_KEYS", whole_run_keys}, {"RETROPC_RECORD", gif}}); };
        const auto run_plain = [&] { plain = run_trivora({{"RETROPC_KEYS", whole_run_keys}}); };
        if (recording_first) {
            record();
            run_plain();
        } else {
            run_plain();
            record();
        }
        recording_first = !recording_first;
        with.push_back(recorded);
        without.push_back(plain);
        state.SetIterationTime(recorded);
    }
    state.counters["without_s"] = median(without);
    state.counters["with_s"] = median(with);
    state.counters["ratio"] = median(with) / median(without);
    state.counters["gif_bytes"] = static_cast<double>(fs::file_size(gif));
    fs::remove(gif);
}

// About 30 seconds of pictures at three a second: the key script's wait counts trivora's
// key checks, nine a second at this pace.
void trivora_thirty_seconds_at_6000(benchmark::State& state) {
    const auto gif = (fs::temp_directory_path() / ("recording-30s-bench-" + std::to_string(::getpid()) + ".gif")).string();
    for (auto _ : state) {
        state.SetIterationTime(run_trivora(
            {{"RETROPC_KEYS", "2000<Enter>v<wait:270>x"}, {"RETROPC_SPEED", "6000"}, {"RETROPC_RECORD", gif}}));
    }
    state.counters["gif_bytes"] = static_cast<double>(fs::file_size(gif));
    fs::remove(gif);
}

BENCHMARK(trivora_whole_run_with_and_without)->Iterations(11)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(trivora_thirty_seconds_at_6000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// The counters of the last run of each benchmark.
class CountingReporter : public TimedReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            for (const auto& [name, counter] : run.counters) counters_[run.benchmark_name() + " " + name] = counter.value;
        }
        TimedReporter::ReportRuns(runs);
    }
    [[nodiscard]] double counter(const std::string& benchmark, const std::string& name) const {
        const auto found = counters_.find(benchmark + " " + name);
        return found == counters_.end() ? 0.0 : found->second;
    }

private:
    std::map<std::string, double> counters_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    CountingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::string pairs = "trivora_whole_run_with_and_without/iterations:11/manual_time";
    if (const double ratio = reporter.counter(pairs, "ratio"); ratio > 0) {
        std::printf("trivora's whole run at 2000 points: %.3f s recording, %.3f s not, ratio %.3f (target at most 1.05)\n",
                    reporter.counter(pairs, "with_s"), reporter.counter(pairs, "without_s"), ratio);
    }
    const std::string thirty = "trivora_thirty_seconds_at_6000/iterations:1/manual_time";
    if (const double bytes = reporter.counter(thirty, "gif_bytes"); bytes > 0) {
        std::printf("a 30-second recording of trivora at RETROPC_SPEED=6000: %.0f bytes (%.2f MB)\n", bytes, bytes / 1e6);
    }
    benchmark::Shutdown();
    return 0;
}
