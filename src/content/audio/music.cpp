// The run music (slow, standard, fast), the win jingles and the calm loops of the title and game
// over. Each loop is a few bars on one chord progression, rendered circularly so it loops seamlessly.

#include "content/audio/audio_clips_builder.h"
#include "content/audio/song.h"

#include <algorithm>
#include <string>
#include <vector>

namespace loopway::audio_content
{
namespace
{
using namespace synth;

struct Bar
{
    std::vector<float> chord; // voicing for keys and pads
    float bass;               // root in the bass register
};

enum Instrument
{
    KICK,
    SNARE,
    CLAP,
    HAT,
    SHAKER,
    CRASH,
    BASS,
    EPIANO,
    BELL,
    PLUCK,
    PAD,
    LEAD,
    BRASS,
};

// Cached instruments: drum hits cycle through a few seeds, enough variation to sound played.
const Mono& KickN(Song& s, float punch)
{
    return s.Cached(KICK, punch, 0, 0, 0, [&] { return Kick(punch); });
}
const Mono& SnareN(Song& s, float tone, std::uint32_t seed)
{
    seed %= 3;
    return s.Cached(SNARE, tone, float(seed), 0, 0, [&] { return Snare(tone, seed + 11); });
}
const Mono& ClapN(Song& s, std::uint32_t seed)
{
    seed %= 3;
    return s.Cached(CLAP, float(seed), 0, 0, 0, [&] { return Clap(seed + 21); });
}
const Mono& HiHatN(Song& s, bool open, std::uint32_t seed)
{
    seed %= 4;
    return s.Cached(HAT, open ? 1.0f : 0.0f, float(seed), 0, 0, [&] { return HiHat(open, seed + 31); });
}
const Mono& ShakerN(Song& s, std::uint32_t seed)
{
    seed %= 4;
    return s.Cached(SHAKER, float(seed), 0, 0, 0, [&] { return Shaker(seed + 41); });
}
const Mono& CrashN(Song& s, float length, std::uint32_t seed)
{
    return s.Cached(CRASH, length, float(seed), 0, 0, [&] { return Crash(length, seed); });
}
const Mono& BassN(Song& s, float note, float held, float brightness)
{
    return s.Cached(BASS, note, held, brightness, 0, [&] { return Bass(note, held, brightness); });
}
const Mono& EPianoN(Song& s, float note, float held, float velocity)
{
    return s.Cached(EPIANO, note, held, velocity, 0, [&] { return EPiano(note, held, velocity); });
}
const Mono& BellN(Song& s, float note, float length, float brightness)
{
    return s.Cached(BELL, note, length, brightness, 0, [&] { return Bell(note, length, brightness); });
}
const Mono& PluckN(Song& s, float note, float length, float brightness, std::uint32_t seed)
{
    seed %= 3;
    return s.Cached(PLUCK, note, length, brightness, float(seed),
                    [&] { return Pluck(note, length, brightness, seed + 51); });
}
const Mono& PadN(Song& s, float note, float held, float cutoff)
{
    return s.Cached(PAD, note, held, cutoff, 0, [&] { return Pad(note, held, cutoff); });
}
const Mono& LeadN(Song& s, float note, float held, float duty, float cutoff)
{
    return s.Cached(LEAD, note, held, duty, cutoff, [&] { return Lead(note, held, duty, cutoff); });
}
const Mono& BrassN(Song& s, float note, float held)
{
    return s.Cached(BRASS, note, held, 0, 0, [&] { return Brass(note, held); });
}

AudioClip ToClip(const std::string& name, const Stereo& bus)
{
    return AudioClip(name, 2, Interleave(bus));
}

void Melody(Song& song, const std::vector<Note>& notes, float gain, float pan, float reverb, float echo,
            const Mono& (*voice)(Song&, const Note&))
{
    for (const Note& n : notes)
        song.Add(voice(song, n), n.beat, gain, pan, reverb, echo);
}

// Chord tones walked up and down in sixteenths (or eighths), an octave up on the second half.
void Arpeggio(Song& song, const std::vector<Bar>& bars, float step, float gain, float brightness,
              std::uint32_t seed)
{
    static constexpr int ORDER[8] = {0, 1, 2, 1, 3, 2, 1, 2};
    int k = 0;
    for (std::size_t b = 0; b < bars.size(); ++b)
    {
        const std::vector<float>& chord = bars[b].chord;
        for (float beat = 0; beat < 4.0f; beat += step, ++k)
        {
            int index = ORDER[k % 8] % int(chord.size());
            float note = chord[std::size_t(index)] + 12.0f;
            float pan = (k % 2 == 0) ? -0.35f : 0.35f;
            song.Add(PluckN(song, note, 0.9f, brightness, seed + std::uint32_t(k)), float(b) * 4.0f + beat,
                     gain, pan, 0.25f, 0.25f);
        }
    }
}

void Pads(Song& song, const std::vector<Bar>& bars, float gain, float cutoff)
{
    for (std::size_t b = 0; b < bars.size(); ++b)
    {
        int voice = 0;
        for (float note : bars[b].chord)
        {
            float pan = voice % 2 == 0 ? -0.5f : 0.5f;
            song.Add(PadN(song, note, song.Seconds(3.7f), cutoff), float(b) * 4.0f, gain, pan, 0.5f);
            ++voice;
        }
    }
}

void Keys(Song& song, const std::vector<Bar>& bars, std::initializer_list<Note> pattern, float gain)
{
    for (std::size_t b = 0; b < bars.size(); ++b)
        for (const Note& hit : pattern)
            for (float note : bars[b].chord)
                song.Add(EPianoN(song, note, song.Seconds(hit.length), hit.midi), float(b) * 4.0f + hit.beat,
                         gain, note > 60 ? 0.2f : -0.2f, 0.35f);
}

// Bass pattern per bar: offsets from the root at eighth-note steps (-99 is a rest).
void BassLine(Song& song, const std::vector<Bar>& bars, const std::vector<float>& offsets, float step,
              float held, float gain, float brightness)
{
    for (std::size_t b = 0; b < bars.size(); ++b)
        for (std::size_t i = 0; i < offsets.size(); ++i)
            if (offsets[i] > -50)
                song.Add(BassN(song, bars[b].bass + offsets[i], song.Seconds(held), brightness),
                         float(b) * 4.0f + float(i) * step, gain, 0.0f, 0.05f);
}

const Mono& LeadVoice(Song& s, const Note& n)
{
    return LeadN(s, n.midi, s.Seconds(n.length) * 0.9f, 0.5f, 2600.0f);
}
const Mono& SoftLeadVoice(Song& s, const Note& n)
{
    return LeadN(s, n.midi, s.Seconds(n.length) * 0.85f, 0.3f, 1800.0f);
}
const Mono& BellVoice(Song& s, const Note& n)
{
    return BellN(s, n.midi, std::max(0.6f, s.Seconds(n.length) * 1.5f), 0.8f);
}
const Mono& KeysVoice(Song& s, const Note& n)
{
    return EPianoN(s, n.midi, s.Seconds(n.length) * 0.9f, 0.8f);
}
const Mono& BrassVoice(Song& s, const Note& n)
{
    return BrassN(s, n.midi, s.Seconds(n.length) * 0.9f);
}

// [SECTION] run music

AudioClip StandardMusic()
{
    // 120 bpm, C major: C G Am F C G F G.
    Song song = Song::Loop(120.0f, 8);
    const std::vector<Bar> bars = {{{60, 64, 67}, 36}, {{59, 62, 67}, 43}, {{60, 64, 69}, 45},
                                   {{60, 65, 69}, 41}, {{60, 64, 67}, 36}, {{59, 62, 67}, 43},
                                   {{60, 65, 69}, 41}, {{59, 62, 67}, 43}};
    for (int bar = 0; bar < 8; ++bar)
    {
        float b = float(bar) * 4.0f;
        for (float k : {0.0f, 1.5f, 2.0f})
            song.Add(KickN(song, 1.0f), b + k, 0.9f, 0.0f, 0.05f);
        if (bar % 2 == 1)
            song.Add(KickN(song, 0.8f), b + 3.5f, 0.6f, 0.0f, 0.05f);
        for (float s : {1.0f, 3.0f})
        {
            song.Add(SnareN(song, 0.8f, std::uint32_t(bar * 2 + 11)), b + s, 0.45f, 0.05f, 0.25f);
            song.Add(ClapN(song, std::uint32_t(bar * 2 + 31)), b + s, 0.35f, -0.05f, 0.3f);
        }
        for (int h = 0; h < 8; ++h)
        {
            bool open = h == 7 && bar % 4 == 3;
            song.Add(HiHatN(song, open, std::uint32_t(100 + bar * 8 + h)), b + float(h) * 0.5f,
                     h % 2 ? 0.28f : 0.16f, 0.3f, 0.1f);
        }
    }
    song.Add(CrashN(song, 2.5f, 77), 0.0f, 0.22f, -0.2f, 0.3f);
    BassLine(song, bars, {0, 0, 12, 0, 0, 12, 0, 7}, 0.5f, 0.4f, 0.55f, 0.7f);
    Pads(song, bars, 0.10f, 1500.0f);
    Arpeggio(song, bars, 0.25f, 0.16f, 0.55f, 500);
    const std::vector<Note> melody = {
        {0, 76, 1},       {1, 79, 1},        {2, 81, 0.5f},     {2.5f, 79, 0.5f},  {3, 76, 1},
        {4, 74, 1},       {5, 71, 0.5f},     {5.5f, 74, 0.5f},  {6, 79, 1.5f},     {8, 72, 0.5f},
        {8.5f, 76, 0.5f}, {9, 81, 1},        {10, 79, 0.5f},    {10.5f, 76, 0.5f}, {11, 72, 1},
        {12, 69, 0.5f},   {12.5f, 72, 0.5f}, {13, 77, 1},       {14, 76, 1},       {15, 72, 1},
        {16, 76, 0.5f},   {16.5f, 79, 0.5f}, {17, 84, 1},       {18, 83, 0.5f},    {18.5f, 81, 0.5f},
        {19, 79, 1},      {20, 83, 0.5f},    {20.5f, 81, 0.5f}, {21, 79, 1},       {22, 74, 2},
        {24, 72, 0.5f},   {24.5f, 77, 0.5f}, {25, 81, 1},       {26, 79, 0.5f},    {26.5f, 77, 0.5f},
        {27, 76, 1},      {28, 74, 1.5f},    {29.5f, 67, 0.5f}, {30, 71, 0.5f},    {30.5f, 74, 1}};
    Melody(song, melody, 0.22f, 0.1f, 0.3f, 0.3f, &LeadVoice);
    return ToClip("music_standard", song.Render(0.8f));
}

AudioClip SlowMusic()
{
    // 90 bpm, F major: Fmaj7 Am7 Dm7 Bbmaj7 Gm7 C7sus Fmaj7 C7.
    Song song = Song::Loop(90.0f, 8);
    song.SetEcho(1.5f, 0.3f);
    const std::vector<Bar> bars = {{{53, 57, 60, 64}, 41}, {{57, 60, 64, 67}, 45}, {{53, 57, 60, 62}, 38},
                                   {{53, 57, 58, 62}, 34}, {{53, 55, 58, 62}, 43}, {{53, 55, 58, 60}, 36},
                                   {{53, 57, 60, 64}, 41}, {{52, 55, 58, 60}, 36}};
    for (int bar = 0; bar < 8; ++bar)
    {
        float b = float(bar) * 4.0f;
        song.Add(KickN(song, 0.7f), b, 0.7f, 0.0f, 0.05f);
        song.Add(KickN(song, 0.6f), b + 2.5f, 0.55f, 0.0f, 0.05f);
        song.Add(SnareN(song, 0.5f, std::uint32_t(bar + 40)), b + 1.0f, 0.22f, 0.1f, 0.45f);
        song.Add(SnareN(song, 0.5f, std::uint32_t(bar + 60)), b + 3.0f, 0.25f, 0.1f, 0.45f);
        for (int s = 0; s < 8; ++s)
        {
            float swing = s % 2 ? 0.08f : 0.0f; // a lazy shuffle
            song.Add(ShakerN(song, std::uint32_t(200 + bar * 8 + s)), b + float(s) * 0.5f + swing,
                     s % 2 ? 0.18f : 0.11f, 0.4f, 0.15f);
        }
    }
    BassLine(song, bars, {0, -99, -99, 0, 7, -99, 12, -99}, 0.5f, 0.9f, 0.6f, 0.25f);
    Keys(song, bars, {{0.0f, 0.7f, 1.6f}, {2.5f, 0.5f, 1.2f}}, 0.09f);
    Arpeggio(song, bars, 0.5f, 0.12f, 0.3f, 900);
    const std::vector<Note> melody = {
        {0, 81, 1.5f},  {1.5f, 79, 0.5f},  {2, 77, 2},  {4, 76, 1},     {5, 79, 1},        {6, 81, 2},
        {8, 77, 1.5f},  {9.5f, 76, 0.5f},  {10, 74, 1}, {11, 77, 1},    {12, 74, 1},       {13, 72, 1},
        {14, 69, 2},    {16, 70, 1},       {17, 74, 1}, {18, 79, 1.5f}, {19.5f, 77, 0.5f}, {20, 77, 1},
        {21, 79, 0.5f}, {21.5f, 77, 0.5f}, {22, 72, 2}, {24, 81, 1.5f}, {25.5f, 84, 0.5f}, {26, 81, 1},
        {27, 79, 1},    {28, 76, 1},       {29, 79, 1}, {30, 79, 2}};
    Melody(song, melody, 0.2f, -0.1f, 0.45f, 0.25f, &BellVoice);
    return ToClip("music_slow", song.Render(0.78f));
}

AudioClip FastMusic()
{
    // 150 bpm, A minor: Am F C G Am F G E.
    Song song = Song::Loop(150.0f, 8);
    song.SetEcho(0.75f, 0.3f);
    const std::vector<Bar> bars = {{{57, 60, 64}, 45}, {{57, 60, 65}, 41}, {{55, 60, 64}, 36},
                                   {{55, 59, 62}, 43}, {{57, 60, 64}, 45}, {{57, 60, 65}, 41},
                                   {{55, 59, 62}, 43}, {{56, 59, 64}, 40}};
    for (int bar = 0; bar < 8; ++bar)
    {
        float b = float(bar) * 4.0f;
        for (int k = 0; k < 4; ++k)
            song.Add(KickN(song, 1.0f), b + float(k), 0.85f, 0.0f, 0.05f);
        for (float s : {1.0f, 3.0f})
            song.Add(ClapN(song, std::uint32_t(bar * 2 + 300)), b + s, 0.42f, 0.0f, 0.3f);
        if (bar == 7)
            for (float s : {3.25f, 3.5f, 3.75f})
                song.Add(SnareN(song, 0.7f, std::uint32_t(s * 100)), b + s, 0.3f, 0.1f, 0.2f);
        for (int h = 0; h < 16; ++h)
        {
            bool off = h % 4 == 2;
            song.Add(HiHatN(song, off, std::uint32_t(400 + bar * 16 + h)), b + float(h) * 0.25f,
                     off ? 0.2f : 0.1f, off ? -0.25f : 0.3f, 0.08f);
        }
    }
    song.Add(CrashN(song, 2.0f, 88), 0.0f, 0.2f, 0.2f, 0.3f);
    song.Add(CrashN(song, 2.0f, 89), 16.0f, 0.2f, -0.2f, 0.3f);
    BassLine(song, bars, {0, 12, 0, 12, 0, 12, 0, 12}, 0.5f, 0.2f, 0.5f, 0.9f);
    Pads(song, bars, 0.09f, 2200.0f);
    Arpeggio(song, bars, 0.25f, 0.12f, 0.7f, 1300);
    const std::vector<Note> melody = {
        {0, 69, 0.5f},     {0.5f, 72, 0.5f},  {1, 76, 0.5f},     {1.5f, 81, 1},     {2.5f, 79, 0.5f},
        {3, 76, 1},        {4, 77, 1},        {5, 76, 0.5f},     {5.5f, 72, 0.5f},  {6, 69, 1},
        {7, 72, 1},        {8, 76, 0.5f},     {8.5f, 79, 0.5f},  {9, 84, 1},        {10, 83, 0.5f},
        {10.5f, 79, 0.5f}, {11, 76, 1},       {12, 74, 1.5f},    {13.5f, 71, 0.5f}, {14, 74, 0.5f},
        {14.5f, 79, 1.5f}, {16, 69, 0.5f},    {16.5f, 72, 0.5f}, {17, 76, 0.5f},    {17.5f, 81, 0.5f},
        {18, 83, 0.5f},    {18.5f, 84, 1.5f}, {20, 81, 1},       {21, 79, 0.5f},    {21.5f, 77, 0.5f},
        {22, 76, 1},       {23, 72, 1},       {24, 71, 0.5f},    {24.5f, 74, 0.5f}, {25, 79, 1},
        {26, 77, 0.5f},    {26.5f, 74, 0.5f}, {27, 71, 1},       {28, 68, 1},       {29, 71, 1},
        {30, 76, 1},       {31, 80, 1}};
    Melody(song, melody, 0.2f, 0.0f, 0.25f, 0.35f, &SoftLeadVoice);
    return ToClip("music_fast", song.Render(0.8f));
}

// [SECTION] calm loops: game over and title

AudioClip MusicBoxLoop()
{
    // 80 bpm, D minor lullaby: Dm Bb Gm A.
    Song song = Song::Loop(80.0f, 4);
    song.SetEcho(1.0f, 0.35f);
    const std::vector<Bar> bars = {
        {{50, 53, 57}, 38}, {{50, 53, 58}, 34}, {{50, 55, 58}, 43}, {{49, 52, 57}, 45}};
    Pads(song, bars, 0.12f, 1100.0f);
    BassLine(song, bars, {0, -99, -99, -99, 7, -99, -99, -99}, 0.5f, 1.8f, 0.5f, 0.15f);
    Arpeggio(song, bars, 0.5f, 0.1f, 0.25f, 1700);
    const std::vector<Note> melody = {{0, 81, 0.5f},    {0.5f, 86, 0.5f}, {1, 89, 1},        {2, 88, 0.5f},
                                      {2.5f, 86, 0.5f}, {3, 81, 1},       {4, 82, 1},        {5, 86, 0.5f},
                                      {5.5f, 89, 0.5f}, {6, 86, 2},       {8, 79, 0.5f},     {8.5f, 82, 0.5f},
                                      {9, 86, 1},       {10, 84, 0.5f},   {10.5f, 82, 0.5f}, {11, 81, 1},
                                      {12, 85, 1},      {13, 88, 1},      {14, 81, 2}};
    Melody(song, melody, 0.17f, 0.15f, 0.5f, 0.3f, &BellVoice);
    return ToClip("death_music_lullaby", song.Render(0.7f));
}

AudioClip MellowKeysLoop()
{
    // 96 bpm, A minor with a soft beat: Am Em/G F E.
    Song song = Song::Loop(96.0f, 4);
    song.SetEcho(0.75f, 0.3f);
    const std::vector<Bar> bars = {
        {{57, 60, 64}, 45}, {{55, 59, 64}, 43}, {{57, 60, 65}, 41}, {{56, 59, 64}, 40}};
    for (int bar = 0; bar < 4; ++bar)
    {
        float b = float(bar) * 4.0f;
        song.Add(KickN(song, 0.5f), b, 0.5f, 0.0f, 0.05f);
        song.Add(KickN(song, 0.5f), b + 2.5f, 0.4f, 0.0f, 0.05f);
        song.Add(SnareN(song, 0.3f, std::uint32_t(bar + 700)), b + 2.0f, 0.15f, 0.1f, 0.5f);
        for (int s = 0; s < 8; ++s)
            song.Add(ShakerN(song, std::uint32_t(720 + bar * 8 + s)), b + float(s) * 0.5f,
                     s % 2 ? 0.1f : 0.06f, 0.35f, 0.1f);
    }
    BassLine(song, bars, {0, -99, -99, 0, -99, -99, 7, -99}, 0.5f, 1.0f, 0.5f, 0.2f);
    Keys(song, bars, {{0.0f, 0.6f, 3.5f}}, 0.1f);
    const std::vector<Note> melody = {{0, 76, 1.5f}, {1.5f, 74, 0.5f}, {2, 72, 2},        {4, 71, 1},
                                      {5, 67, 1},    {6, 71, 0.5f},    {6.5f, 74, 1.5f},  {8, 72, 1},
                                      {9, 69, 1},    {10, 72, 0.5f},   {10.5f, 77, 1.5f}, {12, 76, 1},
                                      {13, 68, 1},   {14, 71, 2}};
    Melody(song, melody, 0.2f, -0.1f, 0.4f, 0.25f, &KeysVoice);
    return ToClip("death_music_keys", song.Render(0.7f));
}

// [SECTION] win jingles

AudioClip ArpeggioJingle()
{
    Song song = Song::OneShot(140.0f, 3.6f);
    const float run[] = {72, 76, 79, 84, 88, 91};
    for (int i = 0; i < 6; ++i)
    {
        song.Add(PluckN(song, run[i], 1.2f, 0.7f, std::uint32_t(40 + i)), float(i) * 0.25f, 0.35f,
                 i % 2 ? 0.3f : -0.3f, 0.3f);
        song.Add(BellN(song, run[i] + 12.0f, 1.0f, 0.6f), float(i) * 0.25f, 0.12f, 0.0f, 0.4f);
    }
    for (float note : {60.0f, 64.0f, 67.0f, 72.0f})
    {
        song.Add(EPianoN(song, note, 1.6f, 1.0f), 1.5f, 0.22f, note > 64 ? 0.3f : -0.3f, 0.4f);
        song.Add(PadN(song, note, 1.2f, 2500.0f), 1.5f, 0.12f, 0.0f, 0.5f);
    }
    song.Add(BellN(song, 96, 2.0f, 0.7f), 1.5f, 0.15f, 0.2f, 0.5f);
    song.Add(KickN(song, 1.0f), 1.5f, 0.7f, 0.0f, 0.1f);
    song.Add(CrashN(song, 2.2f, 5), 1.5f, 0.3f, 0.0f, 0.4f);
    song.Add(BassN(song, 36, 1.6f, 0.5f), 1.5f, 0.5f, 0.0f, 0.1f);
    return ToClip("win_music_arpeggio", song.Render(0.8f));
}

AudioClip BrassJingle()
{
    Song song = Song::OneShot(132.0f, 3.6f);
    const std::vector<Note> tune = {{0, 67, 0.5f}, {0.5f, 69, 0.5f}, {1, 71, 0.5f}, {1.5f, 72, 2.5f}};
    Melody(song, tune, 0.3f, 0.0f, 0.35f, 0.0f, &BrassVoice);
    for (const Note& n : tune)
        song.Add(BrassN(song, n.midi - 5.0f, song.Seconds(n.length) * 0.9f), n.beat, 0.18f, -0.3f, 0.35f);
    const float strum[] = {48, 55, 60, 64};
    for (int i = 0; i < 4; ++i)
        song.Add(PluckN(song, strum[i], 1.5f, 0.6f, std::uint32_t(60 + i)), 1.5f + float(i) * 0.04f, 0.2f,
                 0.3f, 0.3f);
    for (float note : {60.0f, 64.0f, 67.0f, 76.0f})
        song.Add(PadN(song, note, 1.3f, 2800.0f), 1.5f, 0.11f, note > 64 ? 0.4f : -0.4f, 0.5f);
    for (float s : {0.0f, 0.5f, 1.0f})
        song.Add(SnareN(song, 0.8f, std::uint32_t(s * 10 + 3)), s, 0.25f, 0.0f, 0.3f);
    song.Add(KickN(song, 1.0f), 1.5f, 0.7f, 0.0f, 0.1f);
    song.Add(CrashN(song, 2.2f, 9), 1.5f, 0.3f, 0.0f, 0.4f);
    song.Add(BassN(song, 36, 1.8f, 0.5f), 1.5f, 0.5f, 0.0f, 0.1f);
    return ToClip("win_music_brass", song.Render(0.8f));
}
} // namespace

bool BuildMusic(AudioClips& clips, const std::atomic<bool>* stop)
{
    return AddClips(clips.Music, stop, SlowMusic, StandardMusic, FastMusic) &&
           AddClips(clips.WinMusic, stop, ArpeggioJingle, BrassJingle) &&
           AddClips(clips.DeathMusic, stop, MusicBoxLoop, MellowKeysLoop);
}
} // namespace loopway::audio_content
