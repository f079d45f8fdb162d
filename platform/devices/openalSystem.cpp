// The audio system over OpenAL Soft: streaming. Every playing channel owns
// one OpenAL source fed with a small ring of buffers. A streaming thread
// decodes ahead and queues buffers, so opening a stream costs a file open and
// a play costs two buffers' worth of decoding, whatever the length of the
// file.
//
// One mutex guards the channel slots; the caller's thread and the streaming
// thread take it, the render thread never does.
//
// A channel holds its source, buffers and decoder only while it plays: a
// sound that ends or is stopped gives them all back, so a game of a
// thousand shots leaves the heap as it found it.
#include "platform/devices/openalSystem.h"
#include "platform/devices/openalDevice.h"
#include "platform/devices/openalReverb.h"
#include "platform/devices/soundDecoder.h"

#include <AL/al.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace audio {
namespace {

// About 93 ms of a 44.1 kHz file per buffer; four buffers give the streaming
// thread a third of a second of slack on a loaded machine.
constexpr int kBufferFrames = 4096;
constexpr int kBuffersPerChannel = 4;
// Decoded on the caller's thread when a sound starts, so it starts at once.
constexpr int kBuffersAtStart = 2;
constexpr int kMaxChannels = 256;
constexpr auto kStreamPeriod = std::chrono::milliseconds(10);

constexpr float kMinPitch = 1.0f / 64.0f;
constexpr float kMaxPitch = 16.0f;

float clampf(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }

class OpenAlSound : public Sound {
public:
    OpenAlSound(std::string p, bool loop, int fileRate, int fileChannels)
        : path(std::move(p)), looping(loop), rate(fileRate), channels(fileChannels) {}

    bool setDefaults(float frequency, float vol, float panning, int prio) override
    {
        if (!(frequency > 0.0f) || std::isnan(vol) || std::isnan(panning))
            return false;
        pitch = clampf(frequency / static_cast<float>(rate), kMinPitch, kMaxPitch);
        volume = clampf(vol, 0.0f, 1.0f);
        pan = clampf(panning, -1.0f, 1.0f);
        priority = prio;
        return true;
    }

    const std::string path;
    const bool looping;
    const int rate;
    const int channels;
    float pitch = 1.0f;
    float volume = 1.0f;
    float pan = 0.0f;
    int priority = 128; // kept for completeness: voices are never stolen
};

struct QueuedBuffer {
    ALuint id;
    int64_t firstFrame; // file frame of its first sample
    int frames;
};

struct Slot {
    ALuint source = 0;
    std::vector<ALuint> spare;         // buffers not on the source's queue
    std::deque<QueuedBuffer> queued;   // in play order
    std::unique_ptr<OpenedFile> file;
    ALenum format = AL_FORMAT_STEREO16;
    int channels = 2;
    int rate = 44100;
    int64_t nextFrame = 0;    // file frame the next decoded sample comes from
    int64_t passFrames = 0;   // length of the file once a loop has wrapped, else 0
    int64_t playedFrame = 0;  // where the last unqueued buffer ended
    bool looping = false;
    bool paused = false;
    bool decoded = false;     // the decoder has nothing more to give
    bool refilledWhileStopped = false; // ran dry while paused: holds unplayed buffers
    bool active = false;
    unsigned generation = 0;
};

class OpenAlSystem : public System, public ClosedAtExit {
public:
    explicit OpenAlSystem(Output o) : output(o) {}
    ~OpenAlSystem() override;

    bool init(int maxChannels) override;
    bool setReverbProperties(const ReverbProperties& properties) override;
    bool createStream(const std::string& path, unsigned mode, Sound** sound) override;
    bool playSound(int channelIndex, Sound* sound, bool paused, Channel* channel) override;

    // Closes the device and stops the threads; every later call fails, as
    // on a system that was never initialised. Closing again does nothing.
    void close() override;

protected:
    bool channelSetPaused(int slot, unsigned generation, bool paused) override;
    bool channelSetVolume(int slot, unsigned generation, float volume) override;
    bool channelGetPosition(int slot, unsigned generation, unsigned* positionMs) override;
    bool channelStop(int slot, unsigned generation) override;
    bool channelGetVolume(int slot, unsigned generation, float* volume) override;

private:
    bool acquire(Slot& s);
    Slot* live(int slot, unsigned generation);
    void release(Slot& s);
    bool queueNext(Slot& s);
    void service(Slot& s, bool& wantsMore);
    void streamLoop();

    const Output output;
    OpenAlDevice device;
    OpenAlReverb reverb;
    // The device was lost: every channel ended, and nothing plays from then on.
    bool lost = false;

    std::vector<std::unique_ptr<OpenAlSound>> sounds;
    std::vector<Slot> slots;
    std::vector<int16_t> pcm; // decode scratch, used under the mutex

    std::mutex mutex;
    std::condition_variable wake;
    bool quit = false;
    std::thread streamer;
};

OpenAlSystem::~OpenAlSystem()
{
    unregisterOpen(this);
    close();
}

void OpenAlSystem::close()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        quit = true;
    }
    wake.notify_all();
    if (streamer.joinable())
        streamer.join();
    if (!device.isOpen())
        return;

    device.bindContext();
    for (Slot& s : slots)
        if (s.active)
            release(s);
    slots.clear();
    reverb.close();
    device.close();
}

bool OpenAlSystem::init(int maxChannels)
{
    if (device.isOpen() || maxChannels < 1)
        return false;
    if (!device.open(output))
        return false;
    reverb.load(device.handle());

    slots.resize(static_cast<size_t>(std::min(maxChannels, kMaxChannels)));
    pcm.resize(static_cast<size_t>(kBufferFrames) * 2);
    streamer = std::thread([this] { streamLoop(); });
    device.startRendering();
    registerOpen(this);
    return true;
}

bool OpenAlSystem::setReverbProperties(const ReverbProperties& p)
{
    if (!device.isOpen() || !reverb.available())
        return false;
    device.bindContext();
    std::lock_guard<std::mutex> lock(mutex);
    if (!reverb.set(p))
        return false;
    for (Slot& s : slots)
        if (s.active)
            reverb.attach(s.source);
    return true;
}

bool OpenAlSystem::createStream(const std::string& path, unsigned mode, Sound** sound)
{
    if (!sound)
        return false;
    *sound = nullptr;
    if (!device.isOpen())
        return false;
    // Only the header is read here; decoding waits for the first play.
    auto file = OpenedFile::open(path);
    if (!file)
        return false;
    const bool looping = (mode & MODE_LOOP_NORMAL) && !(mode & MODE_LOOP_OFF);
    sounds.push_back(std::make_unique<OpenAlSound>(path, looping, file->rate(),
                                                   file->outputChannels()));
    *sound = sounds.back().get();
    return true;
}

bool OpenAlSystem::playSound(int channelIndex, Sound* sound, bool paused, Channel* channel)
{
    if (channel)
        *channel = Channel();
    if (!device.isOpen() || !sound)
        return false;
    auto owned = std::find_if(sounds.begin(), sounds.end(),
                              [sound](const auto& s) { return s.get() == sound; });
    if (owned == sounds.end())
        return false;
    const OpenAlSound& snd = **owned;

    // Every play decodes from its own handle, so one effect can overlap itself.
    auto file = OpenedFile::open(snd.path);
    if (!file)
        return false;

    device.bindContext();
    std::unique_lock<std::mutex> lock(mutex);
    if (lost)
        return false;
    int index = -1;
    if (channelIndex == CHANNEL_FREE) {
        for (size_t i = 0; i < slots.size(); ++i)
            if (!slots[i].active) {
                index = static_cast<int>(i);
                break;
            }
    } else if (channelIndex >= 0 && channelIndex < static_cast<int>(slots.size())) {
        index = channelIndex;
    }
    if (index < 0)
        return false;

    Slot& s = slots[static_cast<size_t>(index)];
    if (s.active)
        release(s);
    if (!acquire(s))
        return false;

    ++s.generation;
    s.file = std::move(file);
    s.channels = s.file->outputChannels();
    s.format = s.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    s.rate = s.file->rate();
    s.nextFrame = 0;
    s.passFrames = 0;
    s.playedFrame = 0;
    s.looping = snd.looping;
    s.paused = paused;
    s.decoded = false;
    s.refilledWhileStopped = false;
    s.active = true;

    // A 2D voice: it stays at the listener, panned only if it is mono.
    alSourcei(s.source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(s.source, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcei(s.source, AL_LOOPING, AL_FALSE);
    alSource3f(s.source, AL_POSITION, snd.pan, 0.0f, -std::sqrt(1.0f - snd.pan * snd.pan));
    alSourcef(s.source, AL_PITCH, snd.pitch);
    alSourcef(s.source, AL_GAIN, snd.volume);
    reverb.attach(s.source);

    for (int i = 0; i < kBuffersAtStart && !s.decoded; ++i)
        queueNext(s);
    if (!paused)
        alSourcePlay(s.source);

    if (channel)
        *channel = makeChannel(this, index, s.generation);
    lock.unlock();
    wake.notify_one();
    return true;
}

Slot* OpenAlSystem::live(int slot, unsigned generation)
{
    if (slot < 0 || slot >= static_cast<int>(slots.size()))
        return nullptr;
    Slot& s = slots[static_cast<size_t>(slot)];
    return s.active && s.generation == generation ? &s : nullptr;
}

bool OpenAlSystem::acquire(Slot& s)
{
    alGetError();
    alGenSources(1, &s.source);
    if (alGetError() != AL_NO_ERROR) {
        s.source = 0;
        return false;
    }
    ALuint ids[kBuffersPerChannel];
    alGenBuffers(kBuffersPerChannel, ids);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteSources(1, &s.source);
        s.source = 0;
        return false;
    }
    s.spare.assign(ids, ids + kBuffersPerChannel);
    return true;
}

void OpenAlSystem::release(Slot& s)
{
    alSourceStop(s.source);
    alSourcei(s.source, AL_BUFFER, 0); // unqueues every buffer of a stopped source
    alDeleteSources(1, &s.source);
    s.source = 0;
    for (const QueuedBuffer& q : s.queued)
        s.spare.push_back(q.id);
    s.queued.clear();
    alDeleteBuffers(static_cast<ALsizei>(s.spare.size()), s.spare.data());
    s.spare.clear();
    s.file.reset();
    s.refilledWhileStopped = false;
    s.active = false;
}

bool OpenAlSystem::queueNext(Slot& s)
{
    if (s.spare.empty() || s.decoded)
        return false;
    const int64_t first = s.nextFrame;
    long got = 0;
    while (got < kBufferFrames) {
        long n = s.file->read(pcm.data() + got * s.channels, kBufferFrames - got);
        if (n > 0) {
            got += n;
            s.nextFrame += n;
            continue;
        }
        // The end (or an unreadable rest) of the file. A loop starts over;
        // a file that gives nothing from its start would loop forever.
        if (!s.looping || s.nextFrame == 0 || !s.file->rewind()) {
            s.decoded = true;
            break;
        }
        s.passFrames = s.nextFrame;
        s.nextFrame = 0;
    }
    if (got == 0)
        return false;
    const ALuint id = s.spare.back();
    alBufferData(id, s.format, pcm.data(),
                 static_cast<ALsizei>(got * s.channels * static_cast<long>(sizeof(int16_t))), s.rate);
    alSourceQueueBuffers(s.source, 1, &id);
    s.spare.pop_back();
    s.queued.push_back({id, first, static_cast<int>(got)});
    return true;
}

void OpenAlSystem::service(Slot& s, bool& wantsMore)
{
    // Processed first, state second: a source seen stopped has played every
    // buffer it held, whatever the earlier count said.
    ALint processed = 0;
    alGetSourcei(s.source, AL_BUFFERS_PROCESSED, &processed);
    ALint state = AL_INITIAL;
    alGetSourcei(s.source, AL_SOURCE_STATE, &state);
    const bool stopped = state == AL_STOPPED;
    if (stopped && s.refilledWhileStopped) {
        // A stopped source reports even its fresh buffers as processed;
        // they wait, unplayed, for the channel to be unpaused.
        if (!s.paused) {
            s.refilledWhileStopped = false;
            alSourcePlay(s.source);
        }
        return;
    }
    if (stopped)
        processed = static_cast<ALint>(s.queued.size());
    for (; processed > 0 && !s.queued.empty(); --processed) {
        ALuint id = 0;
        alSourceUnqueueBuffers(s.source, 1, &id);
        const QueuedBuffer& q = s.queued.front();
        s.playedFrame = q.firstFrame + q.frames;
        s.spare.push_back(q.id);
        s.queued.pop_front();
    }

    if (stopped) {
        for (int i = 0; i < kBuffersAtStart; ++i)
            queueNext(s);
        if (s.queued.empty())
            release(s); // played to the end: the channel is over
        else if (s.paused)
            s.refilledWhileStopped = true;
        else
            alSourcePlay(s.source); // ran dry while the machine was busy
        return;
    }

    // One buffer per pass, so a channel starting a long file does not hold
    // the lock while it decodes a whole queue.
    if (queueNext(s) && !s.decoded && !s.spare.empty())
        wantsMore = true;
}

void OpenAlSystem::streamLoop()
{
    device.bindContext();
    std::unique_lock<std::mutex> lock(mutex);
    while (!quit) {
        if (!lost && device.lost()) {
            // A lost device stops every source at once, and a source played
            // again stops at once too: the streams would race through their
            // files, and the game music's position with them. Every channel
            // ends here instead, and reads no position from then on.
            lost = true;
            for (Slot& s : slots)
                if (s.active)
                    release(s);
            std::fprintf(stderr, "Tessaline: lost the sound device; playing on without sound.\n");
        }
        bool wantsMore = false;
        for (Slot& s : slots)
            if (s.active)
                service(s, wantsMore);
        if (wantsMore) {
            lock.unlock();
            std::this_thread::yield();
            lock.lock();
            continue;
        }
        wake.wait_for(lock, kStreamPeriod);
    }
    lock.unlock();
    device.unbindContext();
}

bool OpenAlSystem::channelSetPaused(int slot, unsigned generation, bool paused)
{
    device.bindContext();
    std::unique_lock<std::mutex> lock(mutex);
    Slot* s = live(slot, generation);
    if (!s)
        return false;
    s->paused = paused;
    ALint state = AL_INITIAL;
    alGetSourcei(s->source, AL_SOURCE_STATE, &state);
    if (paused && state == AL_PLAYING)
        alSourcePause(s->source);
    // Playing an already playing source would restart it.
    else if (!paused && (state == AL_PAUSED || state == AL_INITIAL || s->refilledWhileStopped)) {
        s->refilledWhileStopped = false;
        alSourcePlay(s->source);
    }
    lock.unlock();
    wake.notify_one();
    return true;
}

bool OpenAlSystem::channelSetVolume(int slot, unsigned generation, float volume)
{
    if (std::isnan(volume))
        return false;
    device.bindContext();
    std::lock_guard<std::mutex> lock(mutex);
    Slot* s = live(slot, generation);
    if (!s)
        return false;
    alSourcef(s->source, AL_GAIN, clampf(volume, 0.0f, 1.0f));
    return true;
}

bool OpenAlSystem::channelGetVolume(int slot, unsigned generation, float* volume)
{
    device.bindContext();
    std::lock_guard<std::mutex> lock(mutex);
    Slot* s = live(slot, generation);
    if (!s)
        return false;
    ALfloat gain = 0.0f;
    alGetSourcef(s->source, AL_GAIN, &gain);
    *volume = gain;
    return true;
}

bool OpenAlSystem::channelGetPosition(int slot, unsigned generation, unsigned* positionMs)
{
    device.bindContext();
    std::lock_guard<std::mutex> lock(mutex);
    Slot* s = live(slot, generation);
    if (!s)
        return false;

    // What the listener hears: the file frame under the source's read point,
    // found by walking the queue (processed buffers still on it included,
    // as the sample offset counts them).
    int64_t frame = s->playedFrame;
    if (!s->queued.empty()) {
        ALint state = AL_INITIAL;
        alGetSourcei(s->source, AL_SOURCE_STATE, &state);
        const QueuedBuffer& last = s->queued.back();
        frame = s->refilledWhileStopped ? s->queued.front().firstFrame : last.firstFrame + last.frames;
        if (state != AL_STOPPED) {
            ALint offset = 0;
            alGetSourcei(s->source, AL_SAMPLE_OFFSET, &offset);
            for (const QueuedBuffer& q : s->queued) {
                if (offset < q.frames) {
                    frame = q.firstFrame + offset;
                    break;
                }
                offset -= q.frames;
            }
        }
    }
    if (s->passFrames > 0)
        frame %= s->passFrames;
    *positionMs = static_cast<unsigned>(frame * 1000 / s->rate);
    return true;
}

bool OpenAlSystem::channelStop(int slot, unsigned generation)
{
    device.bindContext();
    std::lock_guard<std::mutex> lock(mutex);
    Slot* s = live(slot, generation);
    if (!s)
        return false;
    release(*s);
    return true;
}

} // namespace

bool createSystem(System** system, Output output)
{
    if (!system)
        return false;
    *system = new OpenAlSystem(output);
    return true;
}

bool createSystem(System** system)
{
    return createSystem(system, Output::Default);
}

} // namespace audio
