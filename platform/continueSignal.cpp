#include "platform/continueSignal.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>

namespace plat {
namespace {

// Only a lock-free atomic may be touched from a signal handler.
std::atomic<unsigned long> continues{0};
static_assert(std::atomic<unsigned long>::is_always_lock_free, "the count must be safe in a signal handler");
bool watching = false;
sigset_t continueOnly;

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
    if (sigaction(SIGCONT, &action, nullptr) != 0)
        return;
    // Held back here and in every thread started from here on, the signal
    // waits for continueCount. Taken by whichever thread the system picks,
    // the count could change only after the watching thread has gone on
    // and run a frame over the stopped time. (A continue goes on with the
    // program whether the signal is held back or not.)
    sigemptyset(&continueOnly);
    sigaddset(&continueOnly, SIGCONT);
    watching = pthread_sigmask(SIG_BLOCK, &continueOnly, nullptr) == 0;
}

unsigned long continueCount()
{
    if (watching) {
        // A continue waiting is handled as the signal is let through.
        pthread_sigmask(SIG_UNBLOCK, &continueOnly, nullptr);
        pthread_sigmask(SIG_BLOCK, &continueOnly, nullptr);
    }
    return continues.load(std::memory_order_relaxed);
}

} // namespace plat
