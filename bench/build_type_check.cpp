// SPDX-License-Identifier: MIT
// trivora's whole run at 2000 points from two builds of the same source (Release, -O3,
// and RelWithDebInfo, -O2), headless and started as a user starts it, in turn: fails when
// either build's median takes more than 1.25 times the other's. A comparison of build
// types, not a timing of a function: both runs of a pair share the machine's load, which
// side goes first alternates, and the medians ride out what load changes between pairs.
// Each run is timed by the processor time it used, which other processes do not add to.
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "run_program.hpp"

namespace {

constexpr double limit = 1.25;
// Enough pairs for a median on a quiet machine; more while the ratio stands above the
// limit, so that a busy spell does not fail a sound build.
constexpr int first_pairs = 5;
constexpr int most_pairs = 15;

double children_seconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Build {
    std::string name;
    std::string program;
    std::vector<double> seconds;
};

// One whole run; false, with the reason on standard error, when it did not end well.
bool run_whole(Build& build) {
    test_support::ProgramRun run;
    run.program = build.program;
    run.environment = {{"RETROPC_DISPLAY", "headless"}, {"RETROPC_KEYS", "2000<Enter>v"}};
    run.timeout = std::chrono::seconds(120);
    const double before = children_seconds();
    const test_support::Ended outcome = test_support::run_program(run);
    if (outcome.timed_out || outcome.exit_status != 0) {
        std::fprintf(stderr, "%s (%s) did not finish its run: status %d%s\n%s", build.name.c_str(),
                     build.program.c_str(), outcome.exit_status, outcome.timed_out ? ", timed out" : "",
                     outcome.standard_error.c_str());
        return false;
    }
    build.seconds.push_back(children_seconds() - before);
    return true;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double slower_over_faster(const Build& a, const Build& b) {
    const double first = median(a.seconds);
    const double second = median(b.seconds);
    return std::max(first, second) / std::min(first, second);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s NAME PROGRAM OTHER_NAME OTHER_PROGRAM\n", argv[0]);
        return 2;
    }
    Build builds[2] = {{argv[1], argv[2], {}}, {argv[3], argv[4], {}}};
    double ratio = 0;
    for (int pair = 0; pair < most_pairs; ++pair) {
        Build& first = builds[pair % 2];
        Build& second = builds[1 - pair % 2];
        if (!run_whole(first) || !run_whole(second)) return 1;
        ratio = slower_over_faster(builds[0], builds[1]);
        // Twice the limit is no busy spell.
        if (pair + 1 >= first_pairs && (ratio <= limit || ratio > 2 * limit)) break;
    }
    for (const Build& build : builds) {
        std::printf("%s: median %.3f s of processor time over %zu whole runs at 2000 points\n", build.name.c_str(),
                    median(build.seconds), build.seconds.size());
    }
    std::printf("slower / faster: %.3f (at most %.2f)\n", ratio, limit);
    return ratio <= limit ? 0 : 1;
}
