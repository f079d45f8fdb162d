#pragma once
// Decoding for the OpenAL back end: a sound file read as 16-bit PCM.
#include <sndfile.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace audio {

// A file opened for decoding to 16-bit PCM, one or two channels (files with
// more channels give their first two).
class OpenedFile {
public:
    static std::unique_ptr<OpenedFile> open(const std::string& path);

    ~OpenedFile() { sf_close(file); }
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;

    int rate() const { return info.samplerate; }
    int outputChannels() const { return info.channels == 1 ? 1 : 2; }

    // Up to maxFrames frames into out; 0 at the end of the file or on an error.
    long read(int16_t* out, long maxFrames);

    bool rewind() { return sf_seek(file, 0, SEEK_SET) == 0; }

private:
    OpenedFile(SNDFILE* f, const SF_INFO& i) : file(f), info(i) {}

    SNDFILE* file;
    SF_INFO info;
    std::vector<int16_t> wide;
};

} // namespace audio
