// The sound effects: jump, voice, bouncing ball, landing, death, footsteps, cannon, rebound,
// level-up and button press. Short, dry-ish and centred so they sit over any of the music.

#include "content/audio/audio_clips_builder.h"
#include "content/audio/synth.h"

#include <cmath>
#include <string>

namespace loopway::audio_content
{
namespace
{
using namespace synth;

// A one-shot from a mono sound, optionally through a little room.
AudioClip Finish(const std::string& name, Stereo bus, float peak, float reverb = 0.0f)
{
    if (reverb > 0)
    {
        Stereo wet = bus;
        AddReverb(Downmix(bus), false, wet, {0.75f, 0.35f, reverb});
        bus = std::move(wet);
    }
    RemoveDc(bus);
    FinishOneShot(bus);
    Normalize(bus, peak);
    if (reverb > 0)
        return AudioClip(name, 2, Interleave(bus));
    return AudioClip(name, 1, Left(bus));
}

Stereo Bus(float seconds, const Mono& sound, float gain = 1.0f, int at = 0)
{
    Stereo bus(Frames(seconds));
    bus.Add(sound, at, gain);
    return bus;
}

// Per-sample synthesis of a sound of `seconds` from a function of time.
template <typename F> Mono Render(float seconds, F&& f)
{
    Mono out(std::size_t(Frames(seconds)));
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = f(float(i) / SR);
    return out;
}

float Decay(float t, float tau)
{
    return std::exp(-t / tau);
}

Mono JumpSound(int variant)
{
    const float base = 300.0f * (1.0f + 0.12f * float(variant));
    float phase = 0, sub = 0;
    Svf lp;
    lp.Set(3200.0f, 0.7f);
    return Render(0.2f,
                  [&](float t)
                  {
                      float hz = base * std::exp2(std::min(t, 0.14f) / 0.14f * 1.2f);
                      phase += hz / SR;
                      phase -= std::floor(phase);
                      sub += hz * 0.5f / SR;
                      lp.Process(Square(phase, hz / SR, 0.25f));
                      float env = std::min(1.0f, t / 0.004f) * Decay(t, 0.07f);
                      return (0.6f * lp.Low() + 0.5f * Sine(sub)) * env;
                  });
}

Mono BallSound(int variant)
{
    const float base = 170.0f + 45.0f * float(variant);
    float phase = 0;
    return Render(0.4f,
                  [&](float t)
                  {
                      float wobble = 1.0f + 0.07f * Sine(17.0f * t) * Decay(t, 0.14f);
                      float hz = base * (1.0f + 0.6f * (1.0f - Decay(t, 0.025f))) * wobble;
                      phase += hz / SR;
                      float tone = Sine(phase) + 0.25f * Sine(2.0f * phase);
                      return tone * std::min(1.0f, t / 0.003f) * Decay(t, 0.11f);
                  });
}

Mono LandingSound(int variant)
{
    Rng rng(std::uint32_t(90 + variant));
    OnePole lp;
    lp.Set(500.0f + 150.0f * float(variant));
    float phase = 0;
    const float low = 55.0f + 8.0f * float(variant);
    return Render(0.16f,
                  [&](float t)
                  {
                      phase += (low + 70.0f * Decay(t, 0.014f)) / SR;
                      float thud = Sine(phase) * Decay(t, 0.045f);
                      float dust = lp.Low(rng.Noise()) * Decay(t, 0.02f) * 0.9f;
                      return (thud + dust) * std::min(1.0f, t / 0.002f);
                  });
}

Mono DeathSound(int variant)
{
    const float start = 460.0f + 70.0f * float(variant);
    Rng rng(std::uint32_t(120 + variant));
    Svf noiseFilter, toneFilter;
    toneFilter.Set(1800.0f, 0.8f);
    float phase = 0, hitPhase = 0;
    int i = 0;
    return Render(0.7f,
                  [&](float t)
                  {
                      if (i++ % 8 == 0)
                          noiseFilter.Set(150.0f + 4500.0f * Decay(t, 0.07f), 0.9f);
                      float hz = start * std::exp2(-std::min(t, 0.5f) / 0.5f * 2.0f);
                      phase += hz / SR;
                      phase -= std::floor(phase);
                      toneFilter.Process(Square(phase, hz / SR));
                      float tone = toneFilter.Low() * std::min(1.0f, t / 0.01f) *
                                   (t < 0.5f ? 1.0f : Decay(t - 0.5f, 0.05f));
                      noiseFilter.Process(rng.Noise());
                      float crash = noiseFilter.Low() * Decay(t, 0.09f) * 1.3f;
                      hitPhase += (50.0f + 90.0f * Decay(t, 0.02f)) / SR;
                      float hit = Sine(hitPhase) * Decay(t, 0.08f);
                      return (0.45f * tone + crash + hit) * std::min(1.0f, t / 0.001f);
                  });
}

Mono StepSound(float pitch, std::uint32_t seed)
{
    Rng rng(seed);
    Svf scuff;
    scuff.Set(2200.0f * pitch, 1.1f);
    float phase = 0;
    return Render(0.12f,
                  [&](float t)
                  {
                      phase += (70.0f * pitch + 40.0f * Decay(t, 0.01f)) / SR;
                      float thud = Sine(phase) * Decay(t, 0.025f);
                      scuff.Process(rng.Noise());
                      float grit = scuff.Band() * (Decay(t, 0.018f) + 0.25f * Decay(t, 0.05f));
                      return (thud + 0.9f * grit) * std::min(1.0f, t / 0.0015f);
                  });
}

AudioClip StepsLoop()
{
    // Two steps a loop, a quarter second apart: a brisk run. Rendered circularly, so it loops.
    Stereo bus(Frames(0.5f), true);
    bus.Add(StepSound(1.0f, 501), 0, 1.0f, -0.1f);
    bus.Add(StepSound(0.9f, 502), Frames(0.25f), 0.9f, 0.1f);
    RemoveDc(bus);
    Normalize(bus, 0.5f);
    return AudioClip("steps", 2, Interleave(bus));
}

Mono CannonSound(int variant)
{
    Rng rng(std::uint32_t(140 + variant));
    Svf body;
    OnePole crackFilter;
    crackFilter.Set(6000.0f);
    float phase = 0;
    const float low = 38.0f + 8.0f * float(variant);
    int i = 0;
    return Render(0.9f,
                  [&](float t)
                  {
                      if (i++ % 8 == 0)
                          body.Set(140.0f + 2800.0f * Decay(t, 0.05f), 0.8f);
                      phase += (low + 90.0f * Decay(t, 0.04f)) / SR;
                      float boom = Sine(phase) * Decay(t, 0.22f);
                      float n = rng.Noise();
                      body.Process(n);
                      float blast = body.Low() * Decay(t, 0.16f) * 1.2f;
                      float crack = (n - crackFilter.Low(n)) * Decay(t, 0.006f) * 0.8f;
                      return (boom + blast + crack) * std::min(1.0f, t / 0.0008f);
                  });
}

Mono ReboundSound()
{
    float phase = 0;
    Mono twang = Pluck(62.0f, 0.45f, 0.8f, 160);
    Mono spring = Render(0.5f,
                         [&](float t)
                         {
                             float hz = (330.0f + 170.0f * (1.0f - Decay(t, 0.04f))) *
                                        (1.0f + 0.09f * Sine(24.0f * t) * Decay(t, 0.18f));
                             phase += hz / SR;
                             return Sine(phase) * std::min(1.0f, t / 0.002f) * Decay(t, 0.13f);
                         });
    for (std::size_t i = 0; i < twang.size() && i < spring.size(); ++i)
        spring[i] += 0.35f * twang[i];
    return spring;
}

Stereo LevelUpBus(int variant)
{
    Stereo bus(Frames(1.8f));
    Rng rng(std::uint32_t(170 + variant));
    Svf sweep;
    int i = 0;
    Mono whoosh = Render(0.75f,
                         [&](float t)
                         {
                             if (i++ % 8 == 0)
                                 sweep.Set(300.0f * std::exp2(t / 0.75f * 4.0f), 2.0f);
                             sweep.Process(rng.Noise());
                             float env = std::sin(3.14159265f * t / 0.75f);
                             return sweep.Band() * env * 0.8f;
                         });
    bus.Add(whoosh, 0, 0.6f);
    const float notes[2][5] = {{72, 76, 79, 84, 88}, {67, 72, 76, 79, 84}};
    for (int k = 0; k < 5; ++k)
    {
        Mono note = variant == 0 ? Bell(notes[variant][k], 1.0f, 0.7f) : Marimba(notes[variant][k], 0.7f);
        bus.Add(note, Frames(0.3f + 0.07f * float(k)), 0.35f, float(k - 2) * 0.2f);
    }
    return bus;
}

Mono ButtonSound(int variant)
{
    const float top = variant == 0 ? 1100.0f : 1500.0f;
    Rng rng(std::uint32_t(190 + variant));
    float phase = 0;
    return Render(0.07f,
                  [&](float t)
                  {
                      phase += (top * 0.5f + top * 0.5f * Decay(t, 0.008f)) / SR;
                      float pop = Sine(phase) * Decay(t, variant == 0 ? 0.016f : 0.011f);
                      float click = rng.Noise() * Decay(t, 0.0015f) * 0.25f;
                      return (pop + click) * std::min(1.0f, t / 0.0008f);
                  });
}
} // namespace

bool BuildEffects(AudioClips& clips, const std::atomic<bool>* stop)
{
    // The effects are short: a stop is looked at between their groups.
    for (int v = 0; v < 3; ++v)
    {
        if (Stopped(stop))
            return false;
        std::string n = std::to_string(v + 1);
        clips.Jump.push_back(Finish("jump_" + n, Bus(0.25f, JumpSound(v)), 0.55f));
        clips.JumpingBall.push_back(Finish("jumping_ball_" + n, Bus(0.45f, BallSound(v)), 0.5f));
        clips.Grounding.push_back(Finish("grounding_" + n, Bus(0.2f, LandingSound(v)), 0.45f));
        clips.Death.push_back(Finish("death_" + n, Bus(1.4f, DeathSound(v)), 0.75f, 0.25f));
    }
    if (Stopped(stop))
        return false;
    // The runner's little voice: "hup", "hey", "hah" on jumps; "oh!", "aww", "uh-oh" on death.
    using namespace synth::vowels;
    clips.JumpVoice.push_back(
        Finish("jump_voice_hup", Bus(0.25f, Voice(0.035f, UH, UH, 0.1f, 300, 345, 11)), 0.5f));
    clips.JumpVoice.push_back(
        Finish("jump_voice_hey", Bus(0.3f, Voice(0.04f, E, I, 0.16f, 320, 380, 12)), 0.5f));
    clips.JumpVoice.push_back(
        Finish("jump_voice_hah", Bus(0.25f, Voice(0.035f, A, UH, 0.12f, 290, 335, 13)), 0.5f));
    clips.DeathVoice.push_back(
        Finish("death_voice_oh", Bus(0.9f, Voice(0.02f, O, O, 0.32f, 370, 230, 21)), 0.55f, 0.2f));
    clips.DeathVoice.push_back(
        Finish("death_voice_aww", Bus(1.0f, Voice(0.03f, A, U, 0.46f, 340, 200, 22)), 0.55f, 0.2f));
    {
        Stereo uhOh = Bus(1.0f, Voice(0.02f, UH, UH, 0.12f, 345, 335, 23));
        uhOh.Add(Voice(0.01f, O, O, 0.28f, 275, 225, 24), Frames(0.2f), 1.0f);
        clips.DeathVoice.push_back(Finish("death_voice_uh_oh", std::move(uhOh), 0.55f, 0.2f));
    }
    if (Stopped(stop))
        return false;
    clips.Steps = StepsLoop();
    clips.CannonShot.push_back(Finish("cannon_shot_1", Bus(1.6f, CannonSound(0)), 0.8f, 0.3f));
    clips.CannonShot.push_back(Finish("cannon_shot_2", Bus(1.6f, CannonSound(1)), 0.8f, 0.3f));
    clips.Rebound = Finish("rebound", Bus(0.6f, ReboundSound()), 0.6f);
    clips.LevelUp.push_back(Finish("level_up_bells", LevelUpBus(0), 0.7f, 0.35f));
    clips.LevelUp.push_back(Finish("level_up_marimba", LevelUpBus(1), 0.7f, 0.35f));
    clips.ButtonPress.push_back(Finish("button_press_pop", Bus(0.1f, ButtonSound(0)), 0.45f));
    clips.ButtonPress.push_back(Finish("button_press_tick", Bus(0.1f, ButtonSound(1)), 0.4f));
    return true;
}
} // namespace loopway::audio_content
