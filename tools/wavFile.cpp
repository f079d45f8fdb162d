#include "tools/wavFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

// Samples are converted here, a chunk at a time, rather than by libsndfile,
// so that a sample's value does not hang on the library's own rounding.
constexpr std::size_t CHUNK = 8192;

bool failed(const std::string& path, SNDFILE* file)
{
    std::fprintf(stderr, "%s: cannot be written: %s\n", path.c_str(), sf_strerror(file));
    return false;
}

} // namespace

bool writeWav16(const std::string& path, const std::vector<float>& samples, int channels, int rate, float scale)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return failed(path, nullptr);
    short chunk[CHUNK];
    for (std::size_t at = 0; at < samples.size(); at += CHUNK) {
        const std::size_t n = std::min(CHUNK, samples.size() - at);
        for (std::size_t i = 0; i < n; ++i) {
            const float s = std::clamp(samples[at + i] * scale, -1.0f, 1.0f);
            chunk[i] = static_cast<short>(std::lround(s * 32767.0f));
        }
        if (sf_write_short(file, chunk, sf_count_t(n)) != sf_count_t(n)) {
            failed(path, file);
            sf_close(file);
            return false;
        }
    }
    // The header's sizes, written now so that a failure shows before the
    // close, which may not report one.
    sf_command(file, SFC_UPDATE_HEADER_NOW, nullptr, 0);
    if (sf_error(file) != SF_ERR_NO_ERROR) {
        failed(path, file);
        sf_close(file);
        return false;
    }
    if (sf_close(file) != 0)
        return failed(path, nullptr);
    return true;
}
