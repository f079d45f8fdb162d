#pragma once
// An audio system that plays nothing: tests of the sound manager and of the
// screens that play through it read what was asked of it.
#include "platform/clock.h"
#include "platform/devices/audio.h"

#include <string>
#include <vector>

// Records every call; channels are slots whose generation moves on when the
// slot is reused or stopped, the way a real back end rejects stale handles.
class FakeSystem : public audio::System {
public:
    struct FakeSound : audio::Sound {
        std::string path;
        unsigned mode = 0;
        std::vector<float> defaults;
        bool setDefaults(float f, float v, float p, int pr) override
        {
            defaults = {f, v, p, static_cast<float>(pr)};
            return true;
        }
    };
    struct Slot {
        FakeSound* sound = nullptr;
        unsigned generation = 0;
        bool playing = false, paused = false;
        float volume = 1.0f;
        // Where the sound stands; a test may set it at any time.
        unsigned position = 0;
        long lastMs = 0;  // the clock when position was last brought up to date
    };

    ~FakeSystem() override
    {
        for (auto* s : sounds)
            delete s;
    }
    bool init(int channels) override
    {
        log.push_back("init " + std::to_string(channels));
        return !noDevice;
    }
    bool setReverbProperties(const audio::ReverbProperties& p) override
    {
        log.push_back("reverb " + std::to_string(p.environment));
        reverb = p;
        return true;
    }
    bool createStream(const std::string& path, unsigned mode, audio::Sound** sound) override
    {
        log.push_back("stream " + path);
        if (path == missing || noDevice) {
            *sound = nullptr;
            return false;
        }
        auto* s = new FakeSound;
        s->path = path;
        s->mode = mode;
        sounds.push_back(s);
        *sound = s;
        return true;
    }
    bool playSound(int, audio::Sound* sound, bool paused, audio::Channel* channel) override
    {
        *channel = audio::Channel();
        if (!sound || noFreeChannel)
            return false;
        log.push_back("play " + static_cast<FakeSound*>(sound)->path);
        int slot = static_cast<int>(slots.size());
        slots.push_back({static_cast<FakeSound*>(sound), 1, true, paused, 1.0f, 0, plat::clock()});
        *channel = makeChannel(this, slot, 1);
        return true;
    }

    Slot* live(int slot, unsigned generation)
    {
        if (slot < 0 || slot >= static_cast<int>(slots.size()) || slots[slot].generation != generation ||
            !slots[slot].playing)
            return nullptr;
        return &slots[slot];
    }
    bool channelSetPaused(int slot, unsigned g, bool paused) override
    {
        if (auto* s = live(slot, g))
            return moveOn(*s), s->paused = paused, true;
        return false;
    }
    bool channelSetVolume(int slot, unsigned g, float v) override
    {
        if (auto* s = live(slot, g))
            return s->volume = v, true;
        return false;
    }
    bool channelGetPosition(int slot, unsigned g, unsigned* ms) override
    {
        if (auto* s = live(slot, g))
            return moveOn(*s), *ms = s->position, true;
        return false;
    }
    bool channelStop(int slot, unsigned g) override
    {
        if (auto* s = live(slot, g)) {
            s->playing = false;
            ++s->generation;
            return true;
        }
        return false;
    }

    // The newest channel a sound was started on, or null.
    Slot* newest(const std::string& path)
    {
        for (auto it = slots.rbegin(); it != slots.rend(); ++it)
            if (it->sound && it->sound->path == path)
                return &*it;
        return nullptr;
    }
    // How often a sound was started.
    int plays(const std::string& path) const
    {
        int n = 0;
        for (const std::string& line : log)
            n += line == "play " + path;
        return n;
    }

    std::vector<std::string> log;
    std::vector<FakeSound*> sounds;
    std::vector<Slot> slots;
    audio::ReverbProperties reverb{};
    std::string missing;
    bool noFreeChannel = false;
    // The system cannot start: nothing opens.
    bool noDevice = false;
    // Sounds move on with the clock while they play unpaused, as on a
    // sound card; otherwise they stand where they were started or set.
    bool positionFollowsClock = false;
    // The sound card stood still until now, as it does with a program
    // stopped as a whole.
    void standStill()
    {
        for (Slot& s : slots)
            s.lastMs = plat::clock();
    }

private:
    void moveOn(Slot& s)
    {
        const long now = plat::clock();
        if (positionFollowsClock && !s.paused)
            s.position += static_cast<unsigned>(now - s.lastMs);
        s.lastMs = now;
    }
};
