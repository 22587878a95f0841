// The eight level-win stingers, one per victory animation, all in C major so they sit on top of
// the win jingle that plays with them.

#include "content/audio/audio_clips_builder.h"
#include "content/audio/song.h"

#include <cmath>

namespace loopway::audio_content
{
namespace
{
using namespace synth;

AudioClip ToClip(const char* name, Song& song)
{
    return AudioClip(name, 2, Interleave(song.Render(0.75f)));
}

AudioClip Fanfare()
{
    Song song = Song::OneShot(120.0f, 2.4f);
    const Note tune[] = {
        {0, 67, 1.0f / 3}, {1.0f / 3, 72, 1.0f / 3}, {2.0f / 3, 76, 1.0f / 3}, {1, 79, 1.6f}};
    for (const Note& n : tune)
    {
        song.Add(Brass(n.midi, song.Seconds(n.length) * 0.9f), n.beat, 0.35f, 0.1f, 0.35f);
        song.Add(Brass(n.midi - 12.0f, song.Seconds(n.length) * 0.9f), n.beat, 0.2f, -0.2f, 0.35f);
        song.Add(Snare(0.9f, std::uint32_t(n.midi)), n.beat, 0.2f, 0.0f, 0.3f);
    }
    song.Add(Crash(1.8f, 31), 1.0f, 0.25f, 0.0f, 0.4f);
    return ToClip("level_win_fanfare", song);
}

AudioClip Sparkle()
{
    Song song = Song::OneShot(120.0f, 2.2f);
    const float scale[] = {72, 74, 76, 79, 81, 84, 86, 88, 91, 93, 96};
    for (int i = 0; i < 11; ++i)
        song.Add(Bell(scale[i], 1.0f, 0.6f), float(i) * 0.0625f, 0.22f, std::sin(float(i)) * 0.6f, 0.5f,
                 0.2f);
    for (int i = 0; i < 6; ++i)
        song.Add(HiHat(true, std::uint32_t(50 + i)), 0.3f + float(i) * 0.125f, 0.05f, (i % 2 ? 0.5f : -0.5f),
                 0.4f);
    song.Add(Bell(84, 1.6f, 0.9f), 0.75f, 0.25f, 0.0f, 0.5f);
    return ToClip("level_win_sparkle", song);
}

AudioClip DrumRoll()
{
    Song song = Song::OneShot(120.0f, 2.4f);
    for (int i = 0; i < 16; ++i)
    {
        float beat = float(i) * 0.125f;
        song.Add(Snare(0.6f, std::uint32_t(60 + i)), beat, 0.08f + 0.3f * float(i) / 16.0f,
                 (i % 2 ? 0.15f : -0.15f), 0.2f);
    }
    song.Add(Kick(1.0f), 2.0f, 0.8f, 0.0f, 0.1f);
    song.Add(Crash(2.0f, 61), 2.0f, 0.4f, 0.0f, 0.4f);
    song.Add(Bass(36, 0.6f, 0.6f), 2.0f, 0.5f);
    for (float note : {60.0f, 64.0f, 67.0f})
        song.Add(Brass(note, 0.6f), 2.0f, 0.18f, note > 62 ? 0.3f : -0.3f, 0.4f);
    return ToClip("level_win_drum_roll", song);
}

// A pure whistle tone gliding between two notes.
Mono Whistle(float fromNote, float toNote, float seconds, float glide)
{
    Mono out(std::size_t(Frames(seconds)));
    float phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        float t = float(i) / SR;
        float w = std::min(1.0f, t / glide);
        float note = fromNote + (toNote - fromNote) * w * w * (3.0f - 2.0f * w);
        phase += MidiToHz(note) * (1.0f + 0.01f * Sine(6.0f * t)) / SR;
        float env = std::min(1.0f, t / 0.01f) * std::min(1.0f, (seconds - t) / 0.04f);
        out[i] = (Sine(phase) + 0.1f * Sine(2.0f * phase)) * env;
    }
    return out;
}

AudioClip WhistleSlide()
{
    Song song = Song::OneShot(120.0f, 2.0f);
    song.Add(Whistle(72, 84, 0.45f, 0.3f), 0.0f, 0.3f, 0.0f, 0.3f, 0.2f);
    song.Add(Whistle(88, 88, 0.1f, 0.1f), 1.0f, 0.25f, -0.2f, 0.3f, 0.2f);
    song.Add(Whistle(91, 91, 0.22f, 0.1f), 1.25f, 0.25f, 0.2f, 0.3f, 0.2f);
    song.Add(Pluck(60, 1.0f, 0.6f, 71), 1.0f, 0.25f, 0.0f, 0.3f);
    song.Add(Pluck(67, 1.0f, 0.6f, 72), 1.25f, 0.25f, 0.0f, 0.3f);
    return ToClip("level_win_whistle", song);
}

AudioClip Cheer()
{
    Song song = Song::OneShot(120.0f, 2.4f);
    Rng rng(81);
    for (int i = 0; i < 36; ++i)
    {
        float beat = rng.Unit() * 2.6f;
        song.Add(Clap(std::uint32_t(800 + i)), beat, 0.12f + 0.08f * rng.Unit(), rng.Noise() * 0.8f, 0.4f);
    }
    using namespace vowels;
    song.Add(Voice(0.03f, E, I, 0.45f, 360, 470, 82), 0.0f, 0.35f, -0.1f, 0.4f);
    song.Add(Voice(0.03f, A, E, 0.4f, 300, 380, 83), 0.1f, 0.25f, 0.3f, 0.4f);
    return ToClip("level_win_cheer", song);
}

AudioClip MarimbaRun()
{
    Song song = Song::OneShot(130.0f, 2.2f);
    const float run[] = {72, 74, 76, 77, 79, 81, 83, 84};
    for (int i = 0; i < 8; ++i)
        song.Add(Marimba(run[i], 0.5f), float(i) * 0.25f, 0.3f, float(i - 4) * 0.1f, 0.3f);
    for (float note : {72.0f, 76.0f, 79.0f, 84.0f})
        song.Add(Marimba(note, 0.9f), 2.0f, 0.25f, note > 78 ? 0.3f : -0.3f, 0.4f);
    return ToClip("level_win_marimba", song);
}

AudioClip PowerUp()
{
    Song song = Song::OneShot(150.0f, 2.0f);
    const float notes[] = {60, 64, 67, 72, 64, 67, 72, 76, 67, 72, 76, 79, 72, 76, 79, 84};
    for (int i = 0; i < 16; ++i)
        song.Add(Lead(notes[i], 0.045f, 0.125f, 5000.0f), float(i) * 0.125f, 0.18f, 0.0f, 0.15f, 0.15f);
    song.Add(Lead(84, 0.7f, 0.25f, 4000.0f), 2.0f, 0.2f, 0.0f, 0.25f, 0.2f);
    song.Add(Lead(72, 0.7f, 0.5f, 2500.0f), 2.0f, 0.12f, 0.0f, 0.25f);
    return ToClip("level_win_power_up", song);
}

AudioClip StrumAndPop()
{
    Song song = Song::OneShot(120.0f, 2.2f);
    const float strum[] = {48, 52, 55, 60, 64, 67};
    for (int i = 0; i < 6; ++i)
        song.Add(Pluck(strum[i], 1.6f, 0.65f, std::uint32_t(90 + i)), float(i) * 0.05f, 0.22f,
                 float(i - 3) * 0.15f, 0.35f);
    Mono whoop(std::size_t(Frames(0.35f)));
    float phase = 0;
    for (std::size_t i = 0; i < whoop.size(); ++i)
    {
        float t = float(i) / SR;
        phase += (300.0f * std::exp2(t / 0.35f * 2.0f)) / SR;
        whoop[i] = Sine(phase) * std::sin(3.14159265f * t / 0.35f);
    }
    song.Add(whoop, 0.5f, 0.25f, 0.0f, 0.3f);
    song.Add(Bell(96, 0.8f, 0.5f), 1.2f, 0.2f, 0.0f, 0.4f);
    song.Add(Kick(0.5f), 1.2f, 0.3f, 0.0f, 0.1f);
    return ToClip("level_win_strum", song);
}
} // namespace

bool BuildStingers(AudioClips& clips, const std::atomic<bool>* stop)
{
    return AddClips(clips.LevelWin, stop, Fanfare, Sparkle, DrumRoll, WhistleSlide, Cheer, MarimbaRun,
                    PowerUp, StrumAndPop);
}
} // namespace loopway::audio_content
