#pragma once
// One sound emitter of the game (music, effects, footsteps): a clip it plays with Play(), any number
// of overlapping PlayOneShot()s, and a volume and mute that apply to all of them. Main thread only;
// the mixer it belongs to does the sounding.

#include "engine/audio/audio_clip.h"

namespace loopway::engine
{
class AudioMixer;

class AudioSource
{
  public:
    /// Registers with mixer, which must outlive this source.
    explicit AudioSource(AudioMixer& mixer);
    /// Fades out whatever the source still plays.
    ~AudioSource();
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    /// The clip Play() starts; changing it to another clip stops the current one (with a fade).
    void SetClip(const AudioClip& clip);
    const AudioClip& Clip() const { return mClip; }
    /// Whether Play() loops; changing it while playing lets the clip finish or keeps it going.
    void SetLoop(bool loop);
    bool Loop() const { return mLoop; }

    /// Plays Clip() from its start, replacing what the previous Play() still plays (crossfaded).
    /// One-shots keep playing. An empty clip plays nothing.
    void Play();
    /// Plays clip once on top of everything else of this source; volumeScale multiplies the volume.
    void PlayOneShot(const AudioClip& clip, float volumeScale = 1.0f);
    /// Fades out everything this source plays, one-shots included.
    void Stop();
    /// True while the clip of Play() sounds (until it ends, or until Stop()); one-shots don't count.
    bool IsPlaying() const;

    /// 0..1 (clamped). A playing clip keeps its position at volume 0 and is heard again when raised.
    void SetVolume(float volume);
    float Volume() const { return mVolume; }
    /// Silences the source like volume 0 without forgetting the volume.
    void SetMute(bool mute);
    bool Mute() const { return mMute; }

  private:
    void ApplyGain();

    AudioMixer& mMixer;
    int mSlot;
    AudioClip mClip;
    bool mLoop = false;
    float mVolume = 1.0f;
    bool mMute = false;
};
} // namespace loopway::engine
