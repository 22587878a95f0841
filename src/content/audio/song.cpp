#include "content/audio/song.h"

namespace loopway::synth
{
Song::Song(float bpm, int frames, bool loop)
    : mBpm(bpm), mDry(frames, loop), mReverbSend(std::size_t(frames), 0.0f),
      mEchoSend(std::size_t(frames), 0.0f)
{
}

Song Song::Loop(float bpm, int bars)
{
    // Tempos are chosen so a beat is a whole number of frames: the loop is exactly its bars.
    return Song(bpm, int(std::lround(float(bars) * 4.0f * 60.0f / bpm * SR)), true);
}

Song Song::OneShot(float bpm, float seconds)
{
    return Song(bpm, Frames(seconds), false);
}

void Song::Add(const Mono& sound, float beat, float gain, float pan, float reverb, float echo)
{
    int at = FrameAt(beat);
    mDry.Add(sound, at, gain, pan);
    if (reverb > 0)
        AddInto(mReverbSend, mDry.circular, sound, at, gain * reverb);
    if (echo > 0)
        AddInto(mEchoSend, mDry.circular, sound, at, gain * echo);
}

Stereo Song::Render(float peak)
{
    Stereo echoes(mDry.Size(), mDry.circular);
    AddDelay(mEchoSend, mDry.circular, echoes, Seconds(mEchoBeats), mEchoFeedback, 1.0f);
    mDry.Mix(echoes, 1.0f);
    AddInto(mReverbSend, false, Downmix(echoes), 0, 0.3f);
    AddReverb(mReverbSend, mDry.circular, mDry, mReverb);
    RemoveDc(mDry);
    if (!mDry.circular)
        FinishOneShot(mDry, 0.002f, 0.05f);
    Normalize(mDry, peak);
    return std::move(mDry);
}
} // namespace loopway::synth
