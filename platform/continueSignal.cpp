#include "platform/continueSignal.h"

#include <signal.h>

#include <atomic>

namespace plat {
namespace {

// Only a lock-free atomic may be touched from a signal handler.
std::atomic<unsigned long> continues{0};
static_assert(std::atomic<unsigned long>::is_always_lock_free, "the count must be safe in a signal handler");
bool watching = false;

void onContinue(int) { continues.fetch_add(1, std::memory_order_relaxed); }

} // namespace

void watchContinueSignal()
{
    if (watching)
        return;
    struct sigaction action {};
    action.sa_handler = onContinue;
    sigemptyset(&action.sa_mask);
    // No call of the program is cut short by it.
    action.sa_flags = SA_RESTART;
    watching = sigaction(SIGCONT, &action, nullptr) == 0;
}

unsigned long continueCount() { return continues.load(std::memory_order_relaxed); }

} // namespace plat
