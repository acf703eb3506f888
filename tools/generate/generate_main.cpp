#include "cli_common.h"
#include "generate.h"

#include <atomic>

namespace {

std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// Only notes the request: the run ends at its next look, after writing what it found.
extern "C" void onInterrupt(int) {
    interrupted.store(true);
}

} // namespace

int main(int argc, char** argv) {
    return quorvix::runToolProcess(
        argc, argv, onInterrupt, [] { return interrupted.load(); }, quorvix::runGenerate);
}
