// libsndfile decodes WAV and MP3 alike.
#include "platform/devices/soundDecoder.h"

#include "platform/regularFile.h"

namespace audio {

std::unique_ptr<OpenedFile> OpenedFile::open(const std::string& path)
{
    // Only a regular file: a FIFO in its place would block the open.
    const int fd = plat::openRegularFile(path);
    if (fd < 0)
        return nullptr;
    SF_INFO info{};
    // The library owns the descriptor from here, and closes it also
    // when the open fails.
    SNDFILE* file = sf_open_fd(fd, SFM_READ, &info, SF_TRUE);
    if (!file)
        return nullptr;
    if (info.channels < 1 || info.samplerate <= 0) {
        sf_close(file);
        return nullptr;
    }
    // Decoded MP3 peaks above full scale would otherwise wrap around.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    return std::unique_ptr<OpenedFile>(new OpenedFile(file, info));
}

long OpenedFile::read(int16_t* out, long maxFrames)
{
    if (info.channels <= 2)
        return static_cast<long>(sf_readf_short(file, out, maxFrames));
    wide.resize(static_cast<size_t>(maxFrames) * info.channels);
    long got = static_cast<long>(sf_readf_short(file, wide.data(), maxFrames));
    for (long i = 0; i < got; ++i) {
        out[2 * i] = wide[static_cast<size_t>(i) * info.channels];
        out[2 * i + 1] = wide[static_cast<size_t>(i) * info.channels + 1];
    }
    return got;
}

} // namespace audio
