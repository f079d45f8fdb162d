// Wake probe for the window benchmark (tools/bench-window.sh): a program
// that does nothing but sleep a millisecond at a time, and notes every wake
// that came more than 10 ms late. Run beside the game on a core the game
// does not use, it tells the machine's stalls from the game's: a frame that
// stalled while the probe, too, was held up lost its time to the machine
// (other work, or a virtual machine's host not running it), not to the game.
//   wake_probe SECONDS OUT   (one line a late wake: slept_ns woke_ns, CLOCK_MONOTONIC)
#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace {

long long nanoseconds()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: wake_probe SECONDS OUT\n");
        return 2;
    }
    const long long step = 1000000;
    const long long late = 10000000;
    const long long end = nanoseconds() + static_cast<long long>(std::atof(argv[1]) * 1e9);
    std::FILE* out = std::fopen(argv[2], "w");
    if (!out)
        return 1;
    const timespec nap{0, step};
    for (long long before = nanoseconds(); before < end;) {
        clock_nanosleep(CLOCK_MONOTONIC, 0, &nap, nullptr);
        const long long after = nanoseconds();
        if (after - before > step + late)
            std::fprintf(out, "%lld %lld\n", before, after);
        before = after;
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
