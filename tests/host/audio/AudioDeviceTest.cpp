// Device output through SDL's dummy driver, running without a device, and
// reopening after the device went away.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "host/core/Log.h"
#include "tests/host/audio/AudioTestRig.h"

using namespace host;

namespace {

// Sets SDL's audio driver for one test and restores it afterwards.
class AudioDriver {
public:
    // Constructed before the Engine in each test, so the variable is in place when SDL opens its
    // device and is restored only after the engine is gone.
    explicit AudioDriver(const char* name) {
        // The old value is copied before setenv, which may invalidate the pointer that getenv
        // returned.
        if (const char* old = std::getenv("SDL_AUDIODRIVER"))
            m_old = old;
        setenv("SDL_AUDIODRIVER", name, 1);
    }
    ~AudioDriver() {
        // An empty m_old stands for a variable that was unset; one that was set but empty is also
        // removed here.
        if (m_old.empty()) {
            unsetenv("SDL_AUDIODRIVER");
        } else {
            setenv("SDL_AUDIODRIVER", m_old.c_str(), 1);
        }
    }

private:
    std::string m_old;
};

AudioSource* PlayTone(float seconds) {
    auto* source = GameObject::Create("Tone")->AddComponent<AudioSource>();
    source->SetClip(audio_test::Constant(0.3f, static_cast<int>(seconds * 44100)));
    source->Play();
    return source;
}

TEST(AudioDeviceTest, QueuesToTheDeviceWithinTheLatencyBound) {
    AudioDriver driver("dummy");
    Engine engine(EngineConfig{}.WithAudio({}));
    AudioSystem& audio = *engine.Audio();
    ASSERT_TRUE(audio.HasDevice());
    PlayTone(5);
    double most = 0, least = 1;
    // Twenty frames last about a third of a second, so the five-second tone cannot run out; the
    // sleep lets the device drain what each frame queued.
    for (int i = 0; i < 20; ++i) {
        engine.RunFrame(1.0f / 60.0f);
        most = std::max(most, audio.LatencySeconds());
        least = std::min(least, audio.QueuedSeconds());
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    EXPECT_GT(audio.MixedFrames(), 0);
    EXPECT_GT(least, 0.0) << "each frame tops the queue up";
    EXPECT_GT(audio.LatencySeconds(), audio.QueuedSeconds()) << "the device's buffer counts";
    EXPECT_LE(most, AudioSystem::kLatencyMaxSeconds);
    audio.SetPaused(true);
    EXPECT_EQ(SDL_GetAudioDeviceStatus(audio.DeviceId()), SDL_AUDIO_PAUSED);
    // The count is taken after the pause, so an equal count one frame later shows that a paused
    // system mixes nothing.
    const int64_t mixed = audio.MixedFrames();
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(audio.MixedFrames(), mixed);
    audio.SetPaused(false);
    EXPECT_EQ(SDL_GetAudioDeviceStatus(audio.DeviceId()), SDL_AUDIO_PLAYING);
}

TEST(AudioDeviceTest, WithoutADeviceItRunsSilentAndSaysSoOnce) {
    AudioDriver driver("no-such-driver");
    LogCapture log;
    Engine engine(EngineConfig{}.WithAudio({}));
    AudioSystem& audio = *engine.Audio();
    EXPECT_FALSE(audio.HasDevice());
    // The tone lasts 22050 frames and 40 updates cover 40 * 735 = 29400, so it ends with about
    // 0.17 seconds to spare.
    AudioSource* source = PlayTone(0.5f);
    testing_support::RunFrames(engine, 40);
    // Time goes on as with a device: the half-second tone has ended.
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(audio.MixedFrames(), 40 * 735);
    EXPECT_EQ(log.Count(LogLevel::Warning, "running silent"), 1);
    EXPECT_TRUE(audio.OfflineOutput().empty());
}

TEST(AudioDeviceTest, ReopensTheDefaultDeviceWhenItGoesAway) {
    AudioDriver driver("dummy");
    Engine engine(EngineConfig{}.WithAudio({}));
    AudioSystem& audio = *engine.Audio();
    ASSERT_TRUE(audio.HasDevice());
    // Capture starts once the first device is open, so the counts cover the removal alone.
    LogCapture log;
    SDL_Event event{};
    event.type = SDL_AUDIODEVICEREMOVED;
    // The made-up event names the open device, and iscapture 0 marks it as playback rather than
    // recording.
    event.adevice.which = audio.DeviceId();
    event.adevice.iscapture = 0;
    audio.HandleEvent(event);
    EXPECT_EQ(log.Count(LogLevel::Warning, "went away"), 1);
    EXPECT_EQ(log.Count(LogLevel::Info, "reopened"), 1);
    ASSERT_TRUE(audio.HasDevice());
    PlayTone(1);
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_GT(audio.QueuedSeconds(), 0.0);
}

}  // namespace
