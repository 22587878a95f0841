// The desktop's audio output on SDL's dummy driver (a device that plays nowhere, there on every
// machine): the device is opened on a worker and handed over by Poll, and a Close while the worker
// is still at it neither waits for it nor leaves anything open.

#include "platform/sdl/sdl_audio.h"

#include "engine/core/log.h"
#include "platform/sdl/sdl_subsystems.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace loopway::engine;
using namespace loopway::platform;

namespace
{
bool AudioSubsystemUp()
{
    auto lock = LockSdlSubsystems();
    return SDL_WasInit(SDL_INIT_AUDIO) != 0;
}

void WaitForHandOver(SdlAudioOutput& output)
{
    while (output.IsOpening())
    {
        output.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

class SdlAudioTest : public ::testing::Test
{
  protected:
    void SetUp() override { UseDriver("dummy"); }
    void TearDown() override { SDL_ResetHint(SDL_HINT_AUDIODRIVER); }
    static void UseDriver(const char* name)
    {
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, name, SDL_HINT_OVERRIDE); // over SDL_AUDIODRIVER too
    }
};

TEST_F(SdlAudioTest, TheWorkersDeviceIsHandedOverAndStartsAsTheWindowAsks)
{
    struct Case
    {
        bool PausedBeforeHandOver;
        SDL_AudioStatus Expected;
    };
    for (const Case& c : {Case{false, SDL_AUDIO_PLAYING}, Case{true, SDL_AUDIO_PAUSED}})
    {
        SCOPED_TRACE(c.PausedBeforeHandOver ? "paused before the hand-over" : "in focus");
        AudioMixer mixer;
        SdlAudioOutput output(mixer);
        output.SetPaused(c.PausedBeforeHandOver);
        output.StartOpening();
        EXPECT_TRUE(output.IsOpening());
        EXPECT_FALSE(output.IsOpen()); // nothing is the owner's before Poll
        WaitForHandOver(output);
        ASSERT_TRUE(output.IsOpen());
        EXPECT_EQ(SDL_GetAudioDeviceStatus(output.DeviceId()), c.Expected);
        EXPECT_GT(output.DeviceRate(), 0);
        output.SetPaused(!c.PausedBeforeHandOver);
        EXPECT_NE(SDL_GetAudioDeviceStatus(output.DeviceId()), c.Expected);
        output.Close();
        EXPECT_FALSE(output.IsOpen());
        EXPECT_EQ(output.DeviceRate(), 0);
        EXPECT_FALSE(AudioSubsystemUp()) << "a closed output keeps no hold on SDL's audio";
    }
}

TEST_F(SdlAudioTest, CloseWhileOpeningLeavesTheWorkerToCloseWhatItOpens)
{
    std::promise<void> entered, release, finished;
    std::shared_future<void> released = release.get_future().share();
    // Destroyed with the worker's last copy of the opening: when the worker has nothing left to do.
    auto sentinel = std::shared_ptr<void>(nullptr, [&finished](void*) { finished.set_value(); });
    auto mixer = std::make_unique<AudioMixer>();
    auto output = std::make_unique<SdlAudioOutput>(*mixer,
                                                   [&entered, released, sentinel]
                                                   {
                                                       entered.set_value();
                                                       released.wait();
                                                   });
    sentinel.reset();
    output->StartOpening();
    entered.get_future().wait();

    output->Close(); // returns with the worker held: it did not wait for it
    EXPECT_FALSE(output->IsOpen());
    EXPECT_FALSE(output->IsOpening());
    EXPECT_FALSE(output->Poll());
    // Owner and mixer gone before the worker opens its device: it must touch neither.
    output.reset();
    mixer.reset();
    release.set_value();
    finished.get_future().wait();
    EXPECT_FALSE(AudioSubsystemUp()) << "the device the worker opened was closed and released";
}

TEST_F(SdlAudioTest, NoDriverLogsOneLineAndTheGameRunsSilent)
{
    UseDriver("no-such-driver");
    std::vector<std::string> lines;
    auto previous = Log::SetSink([&](LogLevel, std::string_view source, std::string_view message)
                                 { lines.push_back(std::string(source) + ": " + std::string(message)); });
    AudioMixer mixer;
    SdlAudioOutput output(mixer);
    const bool opened = output.Open();
    Log::SetSink(std::move(previous));

    EXPECT_FALSE(opened);
    EXPECT_FALSE(output.IsOpen());
    EXPECT_FALSE(output.IsOpening());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("SdlAudioOutput::Open: no audio ("), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("no-such-driver"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("the game runs silent"), std::string::npos) << lines[0];
    EXPECT_FALSE(AudioSubsystemUp());
}
} // namespace
