#pragma once
// The whole program stopped and continued (Ctrl-Z and fg, a debugger): the
// clock counts through such a stop, and what keeps time by it needs to know
// that the time was never the game's.
namespace plat {

// Counts every SIGCONT from now on. Once is enough; later calls do nothing.
void watchContinueSignal();

// How many times the program was continued since it was watched; compare
// with an earlier reading.
unsigned long continueCount();

} // namespace plat
