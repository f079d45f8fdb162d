// Prints the loudness (root mean square, full scale 1) of the last SECONDS
// of a WAV file that is still being written, as OpenAL's wave writer writes
// the game's sound: the header's sizes are not final yet, so the samples
// are found from the data chunk's start and the file's present size.
// 16-bit and 32-bit float samples.
//   wavlevel FILE SECONDS
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

uint32_t le32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t le16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: wavlevel FILE SECONDS\n");
        return 2;
    }
    FILE* f = std::fopen(argv[1], "rb");
    if (!f) {
        std::perror(argv[1]);
        return 2;
    }
    unsigned char head[4096];
    const size_t got = std::fread(head, 1, sizeof head, f);
    if (got < 12 || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0) {
        std::fprintf(stderr, "wavlevel: not a WAV file\n");
        return 2;
    }
    unsigned channels = 0, rate = 0, bits = 0, format = 0;
    size_t data = 0;
    for (size_t at = 12; at + 8 <= got;) {
        const uint32_t size = le32(head + at + 4);
        if (std::memcmp(head + at, "fmt ", 4) == 0 && at + 24 <= got) {
            format = le16(head + at + 8);
            channels = le16(head + at + 10);
            rate = le32(head + at + 12);
            bits = le16(head + at + 22);
            // WAVE_FORMAT_EXTENSIBLE: the real format is its sub-format's first word.
            if (format == 0xFFFE && at + 34 <= got)
                format = le16(head + at + 32);
        }
        if (std::memcmp(head + at, "data", 4) == 0) {
            data = at + 8;
            break;
        }
        at += 8 + size + (size & 1);
    }
    const bool isFloat = format == 3 && bits == 32, isShort = format == 1 && bits == 16;
    if (!data || !channels || !rate || !(isFloat || isShort)) {
        std::fprintf(stderr, "wavlevel: no 16-bit or float samples found\n");
        return 2;
    }
    std::fseek(f, 0, SEEK_END);
    const long end = std::ftell(f);
    const size_t frameBytes = channels * bits / 8;
    const size_t frames = (size_t(end) - data) / frameBytes;
    size_t want = size_t(std::atof(argv[2]) * rate);
    if (want > frames)
        want = frames;
    std::vector<unsigned char> bytes(want * frameBytes);
    std::fseek(f, long(data + (frames - want) * frameBytes), SEEK_SET);
    const size_t read = std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    double sum = 0;
    size_t n = 0;
    for (size_t i = 0; i + bits / 8 <= read; i += bits / 8, ++n) {
        double v;
        if (isFloat) {
            float x;
            std::memcpy(&x, &bytes[i], 4);
            v = x;
        } else {
            v = int16_t(le16(&bytes[i])) / 32768.0;
        }
        sum += v * v;
    }
    std::printf("%.6f\n", n ? std::sqrt(sum / double(n)) : 0.0);
    return 0;
}
