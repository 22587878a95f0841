// Start-up cost of synthesising every clip, and the mixer's cost per device buffer.

#include "content/audio/audio_clips_builder.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
void BM_BuildAudioClips(benchmark::State& state)
{
    for (auto _ : state)
    {
        loopway::AudioClips clips = loopway::BuildAudioClips();
        benchmark::DoNotOptimize(clips.Music.data());
    }
}
BENCHMARK(BM_BuildAudioClips)->Unit(benchmark::kMillisecond)->Iterations(3);

// A 512-frame buffer with music, footsteps and `range(0)` overlapping one-shots.
void BM_MixBuffer(benchmark::State& state)
{
    using namespace loopway::engine;
    static const loopway::AudioClips clips = loopway::BuildAudioClips();
    AudioMixer mixer;
    AudioSource music(mixer), effects(mixer), aux(mixer);
    music.SetClip(clips.Music[1]);
    music.SetLoop(true);
    music.Play();
    aux.SetClip(clips.Steps);
    aux.SetLoop(true);
    aux.Play();
    std::vector<float> out(512 * 2);
    for (auto _ : state)
    {
        state.PauseTiming();
        while (mixer.ActiveVoiceCount() < 2 + state.range(0))
            effects.PlayOneShot(clips.LevelWin[0]);
        state.ResumeTiming();
        mixer.Mix(out.data(), 512);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_MixBuffer)->Arg(0)->Arg(8)->Arg(30)->Unit(benchmark::kMicrosecond);
} // namespace
