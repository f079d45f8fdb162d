#pragma once
// The whole program stopped and continued (Ctrl-Z and fg, a debugger): the
// clock counts through such a stop, and what keeps time by it needs to know
// that the time was never the game's.
namespace plat {

// Counts every SIGCONT from now on, on the calling thread only: call it on
// the thread that reads the count, before that thread starts others (they
// leave the signal to it). Once is enough; later calls do nothing.
void watchContinueSignal();

// How many times the program was continued since it was watched, a continue
// that came since the last call included; compare with an earlier reading.
// The watching thread's call.
unsigned long continueCount();

} // namespace plat
