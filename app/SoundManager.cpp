/*
 * Loads the eight sounds from the media folder into one audio system and plays, pauses, sets the
 * volume of, stops and times each by its SoundId. The singleton makes its own system on first use
 * and owns it through ownedSystem, and shutdown deletes it. Each sounds entry pairs the opened
 * stream with the last channel it was started on. Every call but play acts on that channel, so a
 * sound must have been played before it can be paused, stopped or timed.
 */
#include "app/SoundManager.h"

#include <cstdio>
#include <string>

#include "platform/gameFiles.h"

namespace {

// Sounds whose hasDefaults is false keep the library's defaults; their other numbers are unused.
struct SoundFile {
    const char* name;  // in the game's media folder
    unsigned mode;
    bool hasDefaults;
    float frequency, volume, pan;
    int priority;
};

// Indexed by SoundId, so the rows must stay in the enum's order.
const SoundFile SOUND_FILES[SOUND_COUNT] = {
    {"Kestor.mp3", audio::MODE_DEFAULT, false, 0, 0, 0, 0},
    {"enemy_explode.wav", audio::MODE_DEFAULT, true, 44000.0f, 0.25f, 0.0f, 120},
    {"kestor_explode.wav", audio::MODE_DEFAULT, false, 0, 0, 0, 0},
    {"boss_explode.wav", audio::MODE_DEFAULT, false, 0, 0, 0, 0},
    {"kestor_shoot.wav", audio::MODE_DEFAULT, false, 0, 0, 0, 0},
    {"kestor_menu.mp3", audio::MODE_LOOP_NORMAL, false, 0, 0, 0, 0},
    {"kestor_menu_over.wav", audio::MODE_DEFAULT, true, 44000.0f, 0.5f, 0.0f, 120},
    {"kestor_menu_hit.wav", audio::MODE_DEFAULT, true, 44000.0f, 0.1f, 0.0f, 120},
};

bool valid(int k) { return k >= 0 && k < SOUND_COUNT; }

} // namespace

const audio::ReverbProperties& gameReverb()
{
    // A dizzy, slowly modulated hall.
    static const audio::ReverbProperties reverb = {
        0,      24,     1.8f,  0.6f,  -1000, -400,  0,      17.23f, 0.56f, 1.0f,  -1713, 0.02f,  {0, 0, 0}, -613,
        0.03f,  {0, 0, 0}, 0.25f, 1.0f, 0.81f, 0.31f, -5.0f, 5000.0f, 250.0f, 0.0f, 100.0f, 100.0f, 0x1F,
    };
    return reverb;
}

namespace {
SoundManager* instance = nullptr;
}

SoundManager& SoundManager::getSingleton()
{
    if (!instance) {
        audio::System* system = nullptr;
        // A system that cannot be created leaves this null; the constructor then opens nothing,
        // and play does nothing.
        audio::createSystem(&system);
        instance = new SoundManager(system);
        // Ownership is taken only after construction, since the constructor itself owns nothing.
        instance->ownedSystem.reset(system);
    }
    return *instance;
}

void SoundManager::shutdown()
{
    delete instance;
    instance = nullptr;
}

SoundManager::SoundManager(audio::System* s) : system(s)
{
    for (auto& entry : sounds)
        entry.first = nullptr;
    if (!system)
        return;
    // A system that cannot start plays nothing at all, and has said why.
    const bool started = system->init(100);
    system->setReverbProperties(gameReverb());
    for (int k = 0; k < SOUND_COUNT; ++k) {
        const SoundFile& f = SOUND_FILES[k];
        const std::string path = plat::gameFile(plat::GameFile::Media) + "/" + f.name;
        // A missing file is reported only when the system started, as a failed start has already
        // been reported.
        if (!system->createStream(path.c_str(), f.mode, &sounds[k].first) && started) {
            // A leading "./" is dropped from the printed path.
            const char* name = path.compare(0, 2, "./") == 0 ? path.c_str() + 2 : path.c_str();
            std::fprintf(stderr, "Tessaline: %s: cannot be played; the game goes on without it\n", name);
        }
        if (f.hasDefaults && sounds[k].first)
            sounds[k].first->setDefaults(f.frequency, f.volume, f.pan, f.priority);
    }
    // The menu music starts as soon as the manager is made.
    play(SOUND_MENU_MUSIC);
}

void SoundManager::play(int k)
{
    if (!valid(k) || !system)
        return;
    // A play that failed keeps the channel it had: that one may still be
    // playing, and must stay reachable to be paused or stopped.
    audio::Channel channel;
    if (system->playSound(audio::CHANNEL_FREE, sounds[k].first, false, &channel))
        sounds[k].second = channel;
}

void SoundManager::setPaused(int k, bool paused)
{
    if (valid(k))
        sounds[k].second.setPaused(paused);
}

void SoundManager::setVolume(int k, float volume)
{
    if (valid(k))
        sounds[k].second.setVolume(volume);
}

unsigned SoundManager::getPositionMs(int k)
{
    unsigned position = 0;
    getPositionMs(k, &position);
    return position;
}

bool SoundManager::getPositionMs(int k, unsigned* positionMs)
{
    *positionMs = 0;
    return valid(k) && sounds[k].second.getPosition(positionMs);
}

void SoundManager::stop(int k)
{
    if (valid(k))
        sounds[k].second.stop();
}
