#pragma once
// A small synthesiser for the game's sounds, run once at start-up: oscillators, envelopes,
// filters, instruments (drums from noise and pitched sines, FM keys and bells, plucked strings,
// subtractive bass, pads and leads, a formant voice) and a reverb and delay. Everything is
// deterministic: noise comes from per-note seeded generators, never from the game's Random.
//
// Loops are rendered into a circular buffer: a note that rings past the end continues at the
// start, and the effects are warmed up with the loop's own end, so a loop ends where it starts.

#include <cmath>
#include <cstdint>
#include <vector>

namespace loopway::synth
{
/// Version of the synthesised sounds: bump it with every change that alters a sample, or players keep
/// hearing the clips their cache holds from before (content/audio/clip_cache.h).
constexpr std::uint32_t VERSION = 1;

constexpr float SR = 48000.0f;
constexpr float TAU = 6.28318530718f;

/// Frames of t seconds.
inline int Frames(float seconds)
{
    return int(std::lround(seconds * SR));
}
namespace detail
{
constexpr int SINE_TABLE_SIZE = 4096;
/// One period of a sine and two entries more (they repeat the start). Filled during static
/// initialisation, so nothing may synthesise before main() starts.
struct SineTableData
{
    SineTableData();
    float values[SINE_TABLE_SIZE + 2];
};
extern const SineTableData SINE_TABLE;
} // namespace detail

/// sin(2π·cycles) from a table with linear interpolation (error below 1e-6), far cheaper than
/// std::sin in the synthesis loops; cycles may be any value below 2^31 in magnitude.
inline float Sine(float cycles)
{
    float x = cycles - float(int(cycles));
    if (x < 0)
        x += 1.0f;
    float pos = x * float(detail::SINE_TABLE_SIZE);
    int i = int(pos);
    float f = pos - float(i);
    const float* table = detail::SINE_TABLE.values;
    return table[i] + (table[i + 1] - table[i]) * f;
}

/// Equal-tempered frequency of a MIDI note number (69 = A4 = 440 Hz).
float MidiToHz(float note);

/// xorshift32 noise; equal seeds give equal sequences.
class Rng
{
  public:
    explicit Rng(std::uint32_t seed) : mState(seed * 2654435761u + 1u) {}
    /// Uniform in [-1, 1].
    float Noise();
    /// Uniform in [0, 1).
    float Unit();

  private:
    std::uint32_t mState;
};

/// Attack, decay, sustain level, release (seconds); At() for a note held for `held` seconds.
struct Adsr
{
    float attack = 0.005f, decay = 0.1f, sustain = 0.7f, release = 0.1f;
    float At(float t, float held) const;
    float Length(float held) const { return held + release; }
};

/// Band-limited oscillators (polyBLEP); phase in [0, 1).
float Saw(float phase, float dt);
float Square(float phase, float dt, float duty = 0.5f);

/// State-variable filter (trapezoidal); stable for any cutoff below Nyquist.
class Svf
{
  public:
    void Set(float hz, float q);
    void Process(float x);
    float Low() const { return mLow; }
    float Band() const { return mBand; }
    float High() const { return mHigh; }
    void Reset() { mIc1 = mIc2 = 0; }

  private:
    float mA1 = 0, mA2 = 0, mA3 = 0, mK = 1;
    float mIc1 = 0, mIc2 = 0, mLow = 0, mBand = 0, mHigh = 0;
};

/// One-pole lowpass / highpass.
class OnePole
{
  public:
    void Set(float hz);
    float Low(float x) { return mZ += mA * (x - mZ); }
    float High(float x) { return x - Low(x); }
    void Reset() { mZ = 0; }

  private:
    float mA = 1, mZ = 0;
};

using Mono = std::vector<float>;

/// A stereo bus: two channels of equal length, optionally circular (a loop).
struct Stereo
{
    Mono l, r;
    bool circular = false;
    explicit Stereo(int frames, bool loop = false)
        : l(std::size_t(frames), 0.0f), r(std::size_t(frames), 0.0f), circular(loop)
    {
    }
    int Size() const { return int(l.size()); }
    /// Adds a mono sound at frame start with gain and pan (-1 left .. 1 right); wraps when circular.
    void Add(const Mono& sound, int start, float gain, float pan = 0.0f);
    /// Adds another bus of the same length.
    void Mix(const Stereo& other, float gain);
};

// [SECTION] instruments: each returns one mono note, its tail included

Mono Kick(float punch = 1.0f, std::uint32_t seed = 1);
Mono Snare(float tone = 1.0f, std::uint32_t seed = 2);
Mono Clap(std::uint32_t seed = 3);
Mono HiHat(bool open, std::uint32_t seed = 4);
Mono Shaker(std::uint32_t seed = 5);
Mono Crash(float length, std::uint32_t seed = 6);
/// Subtractive bass: saw and sub sine through an enveloped lowpass.
Mono Bass(float note, float held, float brightness = 1.0f);
/// FM electric piano (two operators, a tine on top).
Mono EPiano(float note, float held, float velocity = 1.0f);
/// FM bell / glockenspiel.
Mono Bell(float note, float length, float brightness = 1.0f);
/// Marimba: a sine with a fast-decaying fourth partial.
Mono Marimba(float note, float length = 0.6f);
/// Plucked string (Karplus-Strong).
Mono Pluck(float note, float length, float brightness = 0.5f, std::uint32_t seed = 7);
/// Three detuned saws through a soft lowpass, slow attack.
Mono Pad(float note, float held, float cutoff = 1400.0f);
/// Square lead with delayed vibrato.
Mono Lead(float note, float held, float duty = 0.5f, float cutoff = 3000.0f);
/// Brass swell: saw whose lowpass opens with the attack.
Mono Brass(float note, float held);

/// A vowel for the formant voice: three formant frequencies (Hz).
struct Vowel
{
    float f1, f2, f3;
};
namespace vowels
{
constexpr Vowel A{800, 1200, 2600}, E{550, 1850, 2600}, I{320, 2300, 3000}, O{520, 900, 2450},
    U{360, 800, 2300}, UH{640, 1190, 2400};
}
/// One syllable of the cartoon voice: breath for `breath` seconds, then the vowel glides from
/// `from` to `to` while the pitch glides from f0Start to f0End.
Mono Voice(float breath, Vowel from, Vowel to, float length, float f0Start, float f0End, std::uint32_t seed);

// [SECTION] effects on whole buses

struct ReverbSettings
{
    float roomSize = 0.82f; // comb feedback
    float damping = 0.3f;
    float wet = 1.0f;
};
/// A Schroeder-Moorer stereo reverb of the mono `input` added to out; circular for loops.
void AddReverb(const Mono& input, bool circular, Stereo& out, ReverbSettings settings = {});
/// A ping-pong delay of the mono `input` added to out; feedback < 1.
void AddDelay(const Mono& input, bool circular, Stereo& out, float seconds, float feedback, float gain);
/// Adds sound into a mono buffer at start with gain; wraps when circular.
void AddInto(Mono& target, bool circular, const Mono& sound, int start, float gain);
/// (l + r) / 2.
Mono Downmix(const Stereo& bus);

// [SECTION] finishing

/// Removes DC (20 Hz highpass), circularly for loops.
void RemoveDc(Stereo& bus);
/// Scales so the peak is `peak`.
void Normalize(Stereo& bus, float peak);
/// One-shots: cut trailing silence, then fade in over fadeIn and out over fadeOut seconds so the
/// clip starts and ends at exactly zero.
void FinishOneShot(Stereo& bus, float fadeIn = 0.002f, float fadeOut = 0.012f);
/// Interleaves into the sample layout of a stereo AudioClip.
std::vector<float> Interleave(const Stereo& bus);
/// Mono bus into a mono clip's samples (left channel).
std::vector<float> Left(const Stereo& bus);
} // namespace loopway::synth
