// Replays corpus files through a fuzz target's entry point, so that the test tree (any compiler, no libFuzzer)
// runs every seed and every input that once found a fault. Arguments: files or folders (every regular file in
// them, in name order). Fails when an argument is missing or nothing was replayed; a fault aborts under the
// sanitizers like any test. The memory network's waits take no time, so a replay takes seconds of its own: one that
// takes more than QUOR_FUZZ_REPLAY_SECONDS of its own (tests/support/own_time.h) fails by name, however long a busy
// machine made it wait for a CPU.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "tests/support/own_time.h"

namespace {

double Seconds(std::chrono::nanoseconds time) {
    return std::chrono::duration<double>(time).count();
}

bool Replay(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const OwnTime time;
    int replayed = 0;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path argument = argv[i];
        std::vector<std::filesystem::path> files;
        if (std::filesystem::is_directory(argument)) {
            for (const auto& entry : std::filesystem::directory_iterator(argument)) {
                if (entry.is_regular_file()) files.push_back(entry.path());
            }
            std::sort(files.begin(), files.end());
        } else if (std::filesystem::is_regular_file(argument)) {
            files.push_back(argument);
        } else {
            std::fprintf(stderr, "no such corpus: %s\n", argv[i]);
            return 1;
        }
        for (const std::filesystem::path& file : files) {
            if (!Replay(file)) {
                std::fprintf(stderr, "cannot read %s\n", file.c_str());
                return 1;
            }
            ++replayed;
            if (const double own = Seconds(time.Own()); own > QUOR_FUZZ_REPLAY_SECONDS) {
                std::fprintf(stderr,
                             "%.1f s of its own after %d inputs (the last %s), more than %d s: something "
                             "waits out real time\n",
                             own, replayed, file.c_str(), QUOR_FUZZ_REPLAY_SECONDS);
                return 1;
            }
        }
    }
    const OwnTime::Figures took = time.Elapsed();
    std::printf("%d inputs replayed in %.1f s of its own (%.1f s, of which %.1f s waiting for a CPU)\n", replayed,
                Seconds(took.own), Seconds(took.wall), Seconds(took.queued));
    return replayed > 0 ? 0 : 1;
}
