/*
 * Checks SoundManager against a FakeSystem that logs every call, counts the sounds it opens and
 * adds one entry to its slots vector for each channel started. Construction opens eight sounds and
 * starts the menu music. Play, stop, pause, volume and position requests go to the newest channel
 * of a sound. The flags missing, noDevice and noFreeChannel make the fake fail a file, the whole
 * device or one play. The tests check that these failures, indices outside the sound range and a
 * null system leave playback silent.
 */
#include "app/SoundManager.h"
#include "tests/app/fake_audio.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(SoundManager, ConstructionOpensTheEightSoundsAndStartsTheMenuMusic)
{
    FakeSystem system;
    SoundManager manager(&system);
    // The whole log is compared in order, so this pins the sequence: init, then reverb, then one
    // stream for each of the eight files, and only after all of them the menu music's play.
    const std::vector<std::string> expected = {
        "init 100",
        "reverb 24",
        "stream ./media/Kestor.mp3",
        "stream ./media/enemy_explode.wav",
        "stream ./media/kestor_explode.wav",
        "stream ./media/boss_explode.wav",
        "stream ./media/kestor_shoot.wav",
        "stream ./media/kestor_menu.mp3",
        "stream ./media/kestor_menu_over.wav",
        "stream ./media/kestor_menu_hit.wav",
        "play ./media/kestor_menu.mp3",
    };
    EXPECT_EQ(system.log, expected);
    ASSERT_EQ(system.sounds.size(), 8u);
    EXPECT_EQ(system.sounds[SOUND_GAME_MUSIC]->mode, 0x00u);
    EXPECT_EQ(system.sounds[SOUND_MENU_MUSIC]->mode, 0x02u);
    EXPECT_EQ(system.sounds[SOUND_PLAYER_SHOOT]->mode, 0x00u);
    // Only some sounds get defaults; the boss explosion's list stays empty, as the check below it
    // shows.
    EXPECT_EQ(system.sounds[SOUND_ENEMY_EXPLODE]->defaults, (std::vector<float>{44000, 0.25f, 0, 120}));
    EXPECT_EQ(system.sounds[SOUND_MENU_MOVE]->defaults, (std::vector<float>{44000, 0.5f, 0, 120}));
    EXPECT_EQ(system.sounds[SOUND_MENU_SELECT]->defaults, (std::vector<float>{44000, 0.1f, 0, 120}));
    EXPECT_TRUE(system.sounds[SOUND_BOSS_EXPLODE]->defaults.empty());
    EXPECT_FLOAT_EQ(system.reverb.decayTime, 17.23f);
    EXPECT_EQ(system.reverb.flags, 0x1Fu);
}

TEST(SoundManager, OperationsActOnTheNewestChannelOnly)
{
    FakeSystem system;
    SoundManager manager(&system);
    manager.play(SOUND_GAME_MUSIC);
    // Each play adds one slot, so the channel just started is the last one.
    const int first = static_cast<int>(system.slots.size()) - 1;
    system.slots[first].position = 1234;
    EXPECT_EQ(manager.getPositionMs(SOUND_GAME_MUSIC), 1234u);

    manager.stop(SOUND_GAME_MUSIC);
    // After stop and play there are two slots for the same sound, and only the second may be
    // touched from here on.
    manager.play(SOUND_GAME_MUSIC);
    const int second = static_cast<int>(system.slots.size()) - 1;
    manager.setPaused(SOUND_GAME_MUSIC, true);
    manager.setVolume(SOUND_GAME_MUSIC, 0.3f);
    EXPECT_TRUE(system.slots[second].paused);
    EXPECT_FLOAT_EQ(system.slots[second].volume, 0.3f);
    EXPECT_FALSE(system.slots[first].paused);
    // The new slot's position was never set, so 0 here proves the read goes to the second channel
    // and not to the first with its 1234.
    EXPECT_EQ(manager.getPositionMs(SOUND_GAME_MUSIC), 0u);
}

TEST(SoundManager, EmptyStaleMissingAndOutOfRangeDoNothing)
{
    FakeSystem system;
    system.missing = "./media/boss_explode.wav";
    SoundManager manager(&system);
    // This count includes the menu music's channel from construction, which is slot 0 further
    // down.
    const std::size_t before = system.slots.size();

    // Never played: an empty channel.
    manager.stop(SOUND_ENEMY_EXPLODE);
    manager.setPaused(SOUND_PLAYER_SHOOT, true);
    EXPECT_EQ(manager.getPositionMs(SOUND_ENEMY_EXPLODE), 0u);
    // A file that could not be opened stays silent.
    manager.play(SOUND_BOSS_EXPLODE);
    // Opening the boss explosion failed, so playing it starts no channel and adds no slot.
    EXPECT_EQ(system.slots.size(), before);
    // Out of range.
    manager.play(-1);
    manager.play(SOUND_COUNT);
    manager.setVolume(99, 1.0f);
    EXPECT_EQ(manager.getPositionMs(99), 0u);
    EXPECT_EQ(system.slots.size(), before);

    // The menu music keeps its channel: pause and unpause resume it.
    manager.setPaused(SOUND_MENU_MUSIC, true);
    EXPECT_TRUE(system.slots[0].paused);
    manager.setPaused(SOUND_MENU_MUSIC, false);
    EXPECT_FALSE(system.slots[0].paused);
}

TEST(SoundManager, APlayThatFailsKeepsTheLiveChannelReachable)
{
    FakeSystem system;
    SoundManager manager(&system);
    manager.play(SOUND_GAME_MUSIC);
    const int live = static_cast<int>(system.slots.size()) - 1;
    system.slots[live].position = 777;

    // With noFreeChannel the next play fails. Reading 777 afterwards shows the failed play did not
    // replace the live channel.
    system.noFreeChannel = true;
    manager.play(SOUND_GAME_MUSIC);
    EXPECT_EQ(manager.getPositionMs(SOUND_GAME_MUSIC), 777u);
    manager.stop(SOUND_GAME_MUSIC);
    EXPECT_FALSE(system.slots[live].playing);
}

TEST(SoundManager, AFileThatCannotBeOpenedIsNamedInOneLineAndTheRestPlay)
{
    struct Case {
        const char* what;
        std::string missing;
        bool noDevice;
        std::string said;
    };
    // The printed line drops the leading "./" of the path, and the game music and an effect
    // produce the same wording.
    const Case cases[] = {
        {"every file there", "", false, ""},
        {"the game music missing", "./media/Kestor.mp3", false,
         "Tessaline: media/Kestor.mp3: cannot be played; the game goes on without it\n"},
        {"an effect missing", "./media/kestor_shoot.wav", false,
         "Tessaline: media/kestor_shoot.wav: cannot be played; the game goes on without it\n"},
        // The audio system has said why it plays nothing; no file is to blame.
        {"no audio system at all", "", true, ""},
    };
    for (const Case& c : cases) {
        FakeSystem system;
        system.missing = c.missing;
        system.noDevice = c.noDevice;
        ::testing::internal::CaptureStderr();
        SoundManager manager(&system);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.said) << c.what;
        // The game music gives a position only when it plays.
        manager.play(SOUND_GAME_MUSIC);
        // ms starts at 99, so the check below shows it is set to 0 both when the position is read
        // and when the call returns false.
        unsigned ms = 99;
        // A position is given only when the game music file opened and an audio device exists.
        const bool plays = c.missing != "./media/Kestor.mp3" && !c.noDevice;
        EXPECT_EQ(manager.getPositionMs(SOUND_GAME_MUSIC, &ms), plays) << c.what;
        EXPECT_EQ(ms, 0u) << c.what;
        manager.stop(SOUND_GAME_MUSIC);
        EXPECT_FALSE(manager.getPositionMs(SOUND_GAME_MUSIC, &ms)) << c.what;
    }
}

TEST(SoundManager, WithoutAnAudioSystemEverythingIsSilent)
{
    // Without a system, every call must do nothing and reads return 0.
    SoundManager manager(nullptr);
    manager.play(SOUND_MENU_MOVE);
    EXPECT_EQ(manager.getPositionMs(SOUND_MENU_MUSIC), 0u);
}

} // namespace
