#pragma once
// Arranging notes on a beat grid into dry, reverb and echo buses, then mixing them down. Used for
// the music loops, the jingles and the stingers.

#include "content/audio/synth.h"

#include <array>
#include <initializer_list>
#include <map>

namespace loopway::synth
{
/// One melody note: start (beats from the start), MIDI note, length in beats.
struct Note
{
    float beat;
    float midi;
    float length;
};

class Song
{
  public:
    /// A loop of `bars` 4/4 bars (circular, exactly that long), or a one-shot of `seconds`.
    static Song Loop(float bpm, int bars);
    static Song OneShot(float bpm, float seconds);

    float BeatSeconds() const { return 60.0f / mBpm; }
    int FrameAt(float beat) const { return int(std::lround(beat * BeatSeconds() * SR)); }
    float Seconds(float beats) const { return beats * BeatSeconds(); }

    /// Places a sound; reverb and echo are send levels.
    void Add(const Mono& sound, float beat, float gain, float pan = 0.0f, float reverb = 0.2f,
             float echo = 0.0f);
    /// Echo time in beats (default a dotted eighth) and feedback.
    void SetEcho(float beats, float feedback) { mEchoBeats = beats, mEchoFeedback = feedback; }
    void SetReverb(ReverbSettings settings) { mReverb = settings; }

    /// Renders a note once per distinct instrument and parameters and reuses it: most notes of a
    /// loop repeat, and this keeps start-up synthesis fast.
    template <typename F> const Mono& Cached(int instrument, float a, float b, float c, float d, F&& make)
    {
        std::array<float, 5> key{float(instrument), a, b, c, d};
        auto it = mCache.find(key);
        if (it == mCache.end())
            it = mCache.emplace(key, make()).first;
        return it->second;
    }

    /// The finished mix: effects, DC removal, normalised to peak; one-shots also trimmed and faded.
    Stereo Render(float peak);

  private:
    Song(float bpm, int frames, bool loop);
    float mBpm;
    Stereo mDry;
    Mono mReverbSend, mEchoSend;
    float mEchoBeats = 0.75f;
    float mEchoFeedback = 0.35f;
    ReverbSettings mReverb;
    std::map<std::array<float, 5>, Mono> mCache;
};

/// MIDI notes of a chord.
using Chord = std::initializer_list<float>;
} // namespace loopway::synth
