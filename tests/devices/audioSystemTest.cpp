// The real audio back end on its silent output, which every machine has:
// positions there follow the wall clock as they would on a sound card.
#include "platform/devices/openalSystem.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <malloc.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

long msSince(Clock::time_point t)
{
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// A back end that works gets there in well under a second; only a broken
// one, or a machine stalled for this long, reaches the deadline.
constexpr long kDeadlineMs = 30000;

// Polls until `done` holds or the deadline passes; says whether it held.
template <typename Done>
bool waitFor(Done done)
{
    const Clock::time_point start = Clock::now();
    while (!done()) {
        if (msSince(start) > kDeadlineMs)
            return false;
        sleepMs(5);
    }
    return true;
}

// A busy machine may starve the render or the streaming thread for a while
// in any one measurement, and a stream that runs dry then falls behind the
// wall clock for good. A measurement of pace is therefore taken again, on
// fresh channels, until one holds; a back end with the wrong pace never
// gets one. `attempt` returns "" when it held, else what it saw.
template <typename Attempt>
void expectSomeAttemptHolds(Attempt attempt)
{
    const Clock::time_point start = Clock::now();
    std::string saw;
    int attempts = 0;
    do {
        ++attempts;
        saw = attempt();
        if (saw.empty())
            return;
    } while (msSince(start) < kDeadlineMs);
    ADD_FAILURE() << "no measurement in " << attempts << " held; the last: " << saw;
}

// A wall-clock span known only to lie between two bounds: from the later
// end of the first read to the earlier end of the second, and from the
// earlier to the later.
struct Span {
    double shortest, longest;
};

// The time just before and just after a read, and what it read.
struct Read {
    Clock::time_point before, after;
    unsigned ms;
};

Span between(const Read& first, const Read& second)
{
    return {msBetween(first.after, second.before), msBetween(first.before, second.after)};
}

// How far past the wall clock a position may seem to run: a render thread
// that was starved a moment catches up at once. Falling behind has no such
// bound, as a stream that ran dry stays behind.
constexpr double kCatchUpMs = 200.0;

// Whatever the load, a position never gets further ahead of the wall clock
// than a starved render thread's catching up.
void expectNotAhead(double advance, Span wall, double rate)
{
    EXPECT_LE(advance, wall.longest * rate + kCatchUpMs) << "ahead of a wall clock of " << wall.longest
                                                         << " ms at rate " << rate;
}

// Whether `advance` lies within `slack` of the span, scaled by `rate`; ""
// if so, else the figures.
std::string withinSpan(double advance, Span wall, double rate, double slack)
{
    if (advance >= wall.shortest * rate - slack && advance <= wall.longest * rate + slack)
        return "";
    return "advanced " + std::to_string(advance) + " ms over a wall clock of " +
           std::to_string(wall.shortest) + ".." + std::to_string(wall.longest) + " ms at rate " +
           std::to_string(rate);
}

void put16(std::ofstream& out, uint16_t v) { out.put(char(v & 0xFF)).put(char(v >> 8)); }
void put32(std::ofstream& out, uint32_t v)
{
    put16(out, uint16_t(v & 0xFFFF));
    put16(out, uint16_t(v >> 16));
}

// A 16-bit PCM sine tone.
void writeWav(const std::string& path, double seconds, int rate, int channels, double hz)
{
    const uint32_t frames = uint32_t(seconds * rate);
    const uint32_t bytes = frames * uint32_t(channels) * 2;
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    put32(out, 36 + bytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);
    put16(out, uint16_t(channels));
    put32(out, uint32_t(rate));
    put32(out, uint32_t(rate * channels * 2));
    put16(out, uint16_t(channels * 2));
    put16(out, 16);
    out.write("data", 4);
    put32(out, bytes);
    for (uint32_t i = 0; i < frames; ++i) {
        const auto v = int16_t(8000.0 * std::sin(2.0 * M_PI * hz * i / rate));
        for (int c = 0; c < channels; ++c)
            put16(out, uint16_t(v));
    }
}

class AudioBackEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/tess-audio-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        audio::System* s = nullptr;
        ASSERT_TRUE(audio::createSystem(&s, audio::Output::Silent));
        system.reset(s);
        ASSERT_TRUE(system->init(100));
    }

    void TearDown() override
    {
        system.reset(); // stops its threads while files are still there
        std::system(("rm -rf '" + dir + "'").c_str());
    }

    std::string wav(const std::string& name, double seconds, int rate = 44100, int channels = 2)
    {
        const std::string path = dir + "/" + name;
        writeWav(path, seconds, rate, channels, 440.0);
        return path;
    }

    audio::Sound* open(const std::string& path, unsigned mode = audio::MODE_DEFAULT)
    {
        audio::Sound* sound = nullptr;
        EXPECT_TRUE(system->createStream(path, mode, &sound)) << path;
        return sound;
    }

    audio::Channel play(audio::Sound* sound, bool paused = false)
    {
        audio::Channel channel;
        EXPECT_TRUE(system->playSound(audio::CHANNEL_FREE, sound, paused, &channel));
        return channel;
    }

    static unsigned position(audio::Channel& channel)
    {
        unsigned ms = 123456;
        EXPECT_TRUE(channel.getPosition(&ms));
        return ms;
    }

    static Read read(audio::Channel& channel)
    {
        Read r;
        r.before = Clock::now();
        r.ms = position(channel);
        r.after = Clock::now();
        return r;
    }

    // Plays a tone beside the channels under test and waits until the mixer
    // has rendered `ms` of it: proof that time passed for the back end too.
    void letTheMixerRun(unsigned ms)
    {
        audio::Channel witness = play(open(wav("witness.wav", 3.0)));
        EXPECT_TRUE(waitFor([&] {
            unsigned at = 0;
            return !witness.getPosition(&at) || at >= ms;
        })) << "the mixer never rendered " << ms << " ms";
        witness.stop();
    }

    // Plays `sound` again and again until a second of it, read 100 ms in,
    // advances by that second of wall clock times `rate`.
    void expectPace(audio::Sound* sound, double rate)
    {
        expectSomeAttemptHolds([&] {
            audio::Channel channel = play(sound);
            sleepMs(100);
            const Read before = read(channel);
            sleepMs(1000);
            const Read after = read(channel);
            channel.stop();
            expectNotAhead(double(after.ms) - before.ms, between(before, after), rate);
            return withinSpan(double(after.ms) - before.ms, between(before, after), rate, 50.0);
        });
    }

    std::string dir;
    std::unique_ptr<audio::System> system;
};

TEST_F(AudioBackEnd, PositionFollowsTheWallClock)
{
    // Four seconds: longer than the queued buffers, so the streaming thread
    // has to keep refilling for the position to keep pace over a second.
    expectPace(open(wav("tone.wav", 4.0)), 1.0);
}

TEST_F(AudioBackEnd, TwoMusicStreamsAndSixEffectsPlayAtOnce)
{
    // Under the game's long-tailed reverb, which every voice is sent through.
    const audio::ReverbProperties dizzy = {0, 24, 1.8f, 0.6f, -1000, -400, 0, 17.23f, 0.56f, 1.0f,
                                           -1713, 0.02f, {0, 0, 0}, -613, 0.03f, {0, 0, 0},
                                           0.25f, 1.0f, 0.81f, 0.31f, -5.0f, 5000.0f, 250.0f,
                                           0.0f, 100.0f, 100.0f, 0x1F};
    EXPECT_TRUE(system->setReverbProperties(dizzy));
    // Different rates and layouts on purpose: the mixer resamples each.
    audio::Sound* musicA = open(wav("a.wav", 4.0, 44100, 2));
    audio::Sound* musicB = open(wav("b.wav", 4.0, 22050, 1), audio::MODE_LOOP_NORMAL);
    audio::Sound* effect = open(wav("fx.wav", 3.0, 44100, 1));
    expectSomeAttemptHolds([&] {
        std::vector<audio::Channel> channels{play(musicA), play(musicB)};
        for (int i = 0; i < 6; ++i)
            channels.push_back(play(effect));
        sleepMs(100);
        std::vector<Read> before;
        for (auto& c : channels)
            before.push_back(read(c));
        sleepMs(600);
        std::string saw;
        for (size_t i = 0; i < channels.size(); ++i) {
            const Read after = read(channels[i]);
            const double advance = double(after.ms) - before[i].ms;
            expectNotAhead(advance, between(before[i], after), 1.0);
            const std::string off = withinSpan(advance, between(before[i], after), 1.0, 50.0);
            if (saw.empty() && !off.empty())
                saw = "channel " + std::to_string(i) + " " + off;
        }
        for (auto& c : channels)
            c.stop();
        return saw;
    });
}

// A paused channel that went on playing unheard would come back at least
// this far on, past the catching up a resume allows: the mixer is let run
// this long while it is paused.
constexpr unsigned kHeldMs = 400;

TEST_F(AudioBackEnd, PauseHoldsThePositionAndResumeGoesOnFromIt)
{
    audio::Channel channel = play(open(wav("tone.wav", 3.0)));
    ASSERT_TRUE(waitFor([&] { return position(channel) >= 200; })) << "never played 200 ms";
    ASSERT_TRUE(channel.setPaused(true));
    const unsigned paused = position(channel);
    letTheMixerRun(kHeldMs);
    EXPECT_EQ(position(channel), paused);

    // Unpausing twice must not restart the stream: from the resume on, the
    // position goes on from where it was held, as fast as the wall clock.
    const Clock::time_point resume = Clock::now();
    ASSERT_TRUE(channel.setPaused(false));
    ASSERT_TRUE(channel.setPaused(false));
    Read r{};
    EXPECT_TRUE(waitFor([&] {
        r = read(channel);
        EXPECT_GE(r.ms, paused);
        EXPECT_LE(r.ms, paused + msBetween(resume, r.after) + kCatchUpMs);
        return r.ms >= paused + 200 || r.ms < paused;
    })) << "stuck at " << r.ms << " ms after a pause at " << paused << " ms";
}

TEST_F(AudioBackEnd, SoundStartedPausedWaitsAtTheStart)
{
    audio::Channel channel = play(open(wav("tone.wav", 3.0)), true);
    letTheMixerRun(kHeldMs);
    EXPECT_EQ(position(channel), 0u);
    const Clock::time_point resume = Clock::now();
    ASSERT_TRUE(channel.setPaused(false));
    Read r{};
    EXPECT_TRUE(waitFor([&] {
        r = read(channel);
        EXPECT_LE(r.ms, msBetween(resume, r.after) + kCatchUpMs);
        return r.ms >= 200;
    })) << "stuck at " << r.ms << " ms";
}

TEST_F(AudioBackEnd, LoopingStreamWrapsAndOneShotEnds)
{
    audio::Channel loop = play(open(wav("loop.wav", 0.4), audio::MODE_LOOP_NORMAL));
    audio::Channel once = play(open(wav("once.wav", 0.3)));

    // Sample the looping channel until it has gone back to the start twice:
    // it stays below its length all the while.
    unsigned last = 0;
    int wraps = 0;
    EXPECT_TRUE(waitFor([&] {
        const unsigned now = position(loop);
        EXPECT_LT(now, 400u);
        if (now < last)
            ++wraps;
        last = now;
        return wraps >= 2;
    })) << "wrapped " << wraps << " times";

    // The one-shot ends: its handle goes stale.
    unsigned ms = 999;
    EXPECT_TRUE(waitFor([&] { return !once.getPosition(&ms); })) << "still at " << ms << " ms";
    EXPECT_EQ(ms, 0u);
    EXPECT_FALSE(once.setPaused(false));
    EXPECT_FALSE(once.stop());
}

TEST_F(AudioBackEnd, EmptyStoppedAndReusedHandlesDoNothing)
{
    audio::System* s = nullptr;
    ASSERT_TRUE(audio::createSystem(&s, audio::Output::Silent));
    std::unique_ptr<audio::System> single(s);
    ASSERT_TRUE(single->init(1));
    audio::Sound* sound = nullptr;
    ASSERT_TRUE(single->createStream(wav("tone.wav", 3.0), audio::MODE_DEFAULT, &sound));

    audio::Channel stopped;
    ASSERT_TRUE(single->playSound(audio::CHANNEL_FREE, sound, false, &stopped));
    ASSERT_TRUE(stopped.stop());
    // The only channel is free again: the new sound takes it over.
    audio::Channel reused;
    ASSERT_TRUE(single->playSound(audio::CHANNEL_FREE, sound, false, &reused));
    audio::Channel replaced = reused;
    audio::Channel current;
    ASSERT_TRUE(single->playSound(0, sound, false, &current));

    struct Case {
        const char* name;
        audio::Channel channel;
    } cases[] = {{"empty", audio::Channel()}, {"stopped", stopped}, {"replaced", replaced}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        unsigned ms = 777;
        float volume = 7.0f;
        EXPECT_FALSE(c.channel.setPaused(true));
        EXPECT_FALSE(c.channel.setVolume(0.1f));
        EXPECT_FALSE(c.channel.getPosition(&ms));
        EXPECT_EQ(ms, 0u);
        EXPECT_FALSE(c.channel.getVolume(&volume));
        EXPECT_EQ(volume, 0.0f);
        EXPECT_FALSE(c.channel.stop());
    }

    // None of that touched the channel now on the slot: it keeps its volume
    // and plays on.
    float volume = 0.0f;
    ASSERT_TRUE(current.getVolume(&volume));
    EXPECT_EQ(volume, 1.0f);
    unsigned at = 0;
    EXPECT_TRUE(waitFor([&] { return !current.getPosition(&at) || at >= 100; }));
    EXPECT_TRUE(current.getPosition(&at));
    EXPECT_GE(at, 100u);

    // With every channel busy there is no free one to start.
    audio::Channel none;
    EXPECT_FALSE(single->playSound(audio::CHANNEL_FREE, sound, false, &none));
    EXPECT_TRUE(none.isEmpty());
}

TEST_F(AudioBackEnd, VolumeIsClampedAndDefaultsApply)
{
    audio::Sound* sound = open(wav("tone.wav", 3.0));
    ASSERT_TRUE(sound->setDefaults(44100.0f, 0.25f, 0.0f, 120));
    audio::Channel channel = play(sound);
    float volume = 0.0f;
    ASSERT_TRUE(channel.getVolume(&volume));
    EXPECT_FLOAT_EQ(volume, 0.25f);

    const struct {
        float asked, got;
    } cases[] = {{-1.0f, 0.0f}, {0.3f, 0.3f}, {2.0f, 1.0f}, {1.0f, 1.0f}};
    for (const auto& c : cases) {
        EXPECT_TRUE(channel.setVolume(c.asked)) << c.asked;
        ASSERT_TRUE(channel.getVolume(&volume));
        EXPECT_FLOAT_EQ(volume, c.got) << c.asked;
    }

    audio::Sound* loud = open(wav("loud.wav", 1.0));
    ASSERT_TRUE(loud->setDefaults(44100.0f, 3.0f, 0.0f, 120));
    audio::Channel second = play(loud);
    ASSERT_TRUE(second.getVolume(&volume));
    EXPECT_FLOAT_EQ(volume, 1.0f);
    EXPECT_FALSE(loud->setDefaults(0.0f, 0.5f, 0.0f, 120));
}

TEST_F(AudioBackEnd, DefaultFrequencySetsThePlaybackRate)
{
    // Played at half its rate, a second of wall time covers half a second of file.
    audio::Sound* sound = open(wav("tone.wav", 3.0));
    ASSERT_TRUE(sound->setDefaults(22050.0f, 1.0f, 0.0f, 120));
    expectPace(sound, 0.5);
}

TEST_F(AudioBackEnd, UnopenableFileGivesNullSoundThatPlaysNothing)
{
    const std::string text = dir + "/notes.wav";
    std::ofstream(text) << "not a sound file\n";
    for (const std::string& path : {dir + "/missing.wav", text, dir}) {
        audio::Sound* sound = reinterpret_cast<audio::Sound*>(0x1);
        EXPECT_FALSE(system->createStream(path, audio::MODE_DEFAULT, &sound)) << path;
        EXPECT_EQ(sound, nullptr) << path;
    }
    audio::Channel channel;
    EXPECT_FALSE(system->playSound(audio::CHANNEL_FREE, nullptr, false, &channel));
    EXPECT_TRUE(channel.isEmpty());
}

TEST_F(AudioBackEnd, NothingOpensBeforeInit)
{
    audio::System* s = nullptr;
    ASSERT_TRUE(audio::createSystem(&s, audio::Output::Silent));
    std::unique_ptr<audio::System> fresh(s);
    audio::Sound* sound = nullptr;
    EXPECT_FALSE(fresh->createStream(wav("tone.wav", 0.5), audio::MODE_DEFAULT, &sound));
    EXPECT_EQ(sound, nullptr);
}

TEST_F(AudioBackEnd, Mp3StreamsPlayAndLoop)
{
    if (std::system("command -v lame >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "lame is not installed";
    const std::string source = wav("tone.wav", 1.0);
    const std::string mp3 = dir + "/tone.mp3";
    ASSERT_EQ(std::system(("lame --quiet '" + source + "' '" + mp3 + "'").c_str()), 0);

    audio::Sound* onceSound = open(mp3);
    audio::Sound* loopSound = open(mp3, audio::MODE_LOOP_NORMAL);
    // Half a second in, both are half-way through the one-second file; a
    // second later the one-shot is over and the loop half-way through its
    // second pass. Positions are taken from the start of play, give or take
    // the decoder's 100 ms.
    expectSomeAttemptHolds([&] {
        const Clock::time_point start = Clock::now();
        audio::Channel once = play(onceSound);
        audio::Channel loop = play(loopSound);
        const Clock::time_point started = Clock::now();
        const auto since = [&](const Read& r, double pass) {
            return Span{msBetween(started, r.before) - pass, msBetween(start, r.after) - pass};
        };
        sleepMs(500);
        const Read half = read(once);
        expectNotAhead(half.ms, since(half, 0.0), 1.0);
        std::string saw = withinSpan(half.ms, since(half, 0.0), 1.0, 100.0);
        sleepMs(1000);
        const Read wrapped = read(loop);
        unsigned ended = 1;
        const bool onceLive = once.getPosition(&ended);
        if (saw.empty())
            saw = withinSpan(wrapped.ms, since(wrapped, 1000.0), 1.0, 100.0);
        if (saw.empty() && onceLive)
            saw = "the one-second file still plays at " + std::to_string(ended) + " ms";
        once.stop();
        loop.stop();
        return saw;
    });
}

long heapInUse() { return long(mallinfo2().uordblks); }

TEST_F(AudioBackEnd, SoundsThatEndGiveBackTheirMemory)
{
    // A game's worth of shots: 1,500 short sounds, many at once, each left
    // to end on its own or stopped.
    audio::Sound* shot = open(wav("shot.wav", 0.02));
    const auto burst = [&](int count, bool stopHalf) {
        std::vector<audio::Channel> channels;
        for (int i = 0; i < count; ++i)
            channels.push_back(play(shot));
        if (stopHalf)
            for (size_t i = 0; i < channels.size(); i += 2)
                channels[i].stop();
        // The mixer keeps real time, but a loaded machine may run it late:
        // the sounds are waited for until they have ended.
        const auto playing = [&channels] {
            int n = 0;
            for (audio::Channel& c : channels) {
                unsigned ms = 1;
                n += c.getPosition(&ms) ? 1 : 0;
            }
            return n;
        };
        EXPECT_TRUE(waitFor([&] { return playing() == 0; }))
            << playing() << " sounds of 20 ms still playing";
    };
    const long before = heapInUse();
    burst(50, false);
    const long afterOne = heapInUse();
    for (int i = 0; i < 29; ++i)
        burst(50, i % 2 == 1);
    const long afterAll = heapInUse();
    std::printf("heap in use: before %ld, after 50 sounds %ld, after 1500 %ld\n", before, afterOne,
                afterAll);
    // 1,450 more sounds: keeping even 24 bytes each would pass the bound.
    // What does grow is the library's own pools when a loaded machine lets
    // more sounds overlap (10 KiB on a quiet machine, up to 18 under load).
    EXPECT_LT(afterAll - afterOne, 32 * 1024);
    // What stays is the library's tables of sources and buffers (about
    // 70 KiB). Channels that kept their sources and buffers, sound data and
    // all, left about 240 KiB here.
    EXPECT_LT(afterAll - before, 128 * 1024);
}

// OpenAL cleans up at exit and complains, or aborts, when a device is still
// open then. A system its owner never deleted, with a sound playing, must
// let the process exit quietly with its own status.
TEST(AudioExit, ASystemLeftOpenClosesBeforeTheLibraryCleansUp)
{
    char dir[] = "/tmp/tess-audio-exit-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string tone = std::string(dir) + "/tone.wav";
    const std::string err = std::string(dir) + "/stderr.txt";
    writeWav(tone, 2.0, 44100, 2, 440.0);
    std::fflush(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (!std::freopen(err.c_str(), "w", stderr))
            _exit(3);
        audio::System* system = nullptr;
        audio::Sound* sound = nullptr;
        audio::Channel channel;
        if (!audio::createSystem(&system, audio::Output::Silent) || !system->init(8)
            || !system->createStream(tone, audio::MODE_DEFAULT, &sound)
            || !system->playSound(audio::CHANNEL_FREE, sound, false, &channel))
            _exit(4);
        sleepMs(100);
        std::exit(7); // the system is never deleted
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    std::ifstream in(err);
    const std::string printed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::system(("rm -rf '" + std::string(dir) + "'").c_str());
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << ": " << printed;
    EXPECT_EQ(WEXITSTATUS(status), 7);
    EXPECT_EQ(printed, "");
}

} // namespace
