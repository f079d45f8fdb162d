#pragma once
// The OpenAL back end of the audio layer, with the choice of output that
// tests make.
#include "platform/devices/audio.h"

namespace audio {

// Where the real back end sends its sound. Silent renders the mix into
// nothing at the pace of the wall clock, so positions advance as they would
// on a sound card; tests use it to behave the same on every machine.
enum class Output { Default, Silent };

bool createSystem(System** system, Output output);

// OpenAL Soft reads its log level from the environment: this sets it quiet
// unless the user chose one. setenv is not safe while another thread may
// read the environment, so it runs first thing in main, before SDL, the GL
// driver or the audio start theirs.
void quietOpenAlLog();

} // namespace audio
