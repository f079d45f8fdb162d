#pragma once
// The build's WAV files, written through libsndfile, which reports every
// write that fails: a full disk or a file size limit during the build must
// fail the build, not leave a cut file for the encoder to turn into cut
// music.
#include <string>
#include <vector>

// Interleaved samples, scaled and clipped to -1..1, as a 16-bit PCM WAV
// file. False, with the reason on standard error, when the file cannot be
// opened or any part of it cannot be written.
bool writeWav16(const std::string& path, const std::vector<float>& samples, int channels, int rate,
                float scale = 1.0f);
