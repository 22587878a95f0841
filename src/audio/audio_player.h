#pragma once
// The game's single sound output: a music source (one track, looped or once), an effect source (any
// number of overlapping one-shots) and an auxiliary looping source (the footsteps). Volumes follow
// the sound and music switches of Settings and a global mute the publisher SDK asks for while its
// own content plays; switching off silences at once and nothing is stopped or restarted.
//
// The sources live on the platform's AudioMixer, which may be null (the headless runner and most
// tests have none): the player then keeps its flags and plays nothing. The mixer must outlive it.

#include "audio/music.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/event.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"

#include <memory>
#include <vector>

namespace loopway
{
namespace engine
{
class AudioMixer;
class AudioSource;
} // namespace engine

/// One instance, reachable through Instance() once its object is live.
class AudioPlayer : public engine::Cloneable<AudioPlayer, engine::Behaviour>
{
  public:
    /// mixer may be null: silence.
    explicit AudioPlayer(engine::AudioMixer* mixer = nullptr);
    /// A clone gets sources of its own on the same mixer.
    AudioPlayer(const AudioPlayer& other);
    ~AudioPlayer() override;

    /// The live player, or null when there is none.
    static AudioPlayer* Instance() { return smInstance; }

    /// One-shot of a random clip of the list on the effect source; the list must not be empty.
    void PlaySound(const std::vector<engine::AudioClip>& audio);
    /// One-shot of the clip on the effect source.
    void PlaySound(const engine::AudioClip& audio);
    /// Puts the clip on the auxiliary source, looping, and plays it from the start.
    void PlayAuxSound(const engine::AudioClip& audio);
    /// Stops the auxiliary source.
    void StopAuxSound();
    /// PlayMusic with a random clip of the list; the list must not be empty.
    void PlayMusic(const std::vector<engine::AudioClip>& audio, PlayMode playMode);
    /// Replaces the music with the clip from its start, looping exactly when playMode is Looped.
    void PlayMusic(const engine::AudioClip& audio, PlayMode playMode);
    /// The entry at a uniformly random index; the list must not be empty.
    static const engine::AudioClip& GetRandomClip(const std::vector<engine::AudioClip>& audio);

    /// Sets the SDK's mute, then updates the volumes.
    void Mute();
    /// Clears the SDK's mute, then updates the volumes.
    void Unmute();
    bool IsMute() const { return mIsMute; }
    /// Music at 1 when music is on and not muted, else 0; effects and footsteps likewise by sound.
    void UpdateVolume();

    /// The sources; null when the player has no mixer.
    engine::AudioSource* MusicSource() const { return mMusicSource.get(); }
    engine::AudioSource* SoundSource() const { return mSoundSource.get(); }
    engine::AudioSource* AuxSoundSource() const { return mAuxSoundSource.get(); }

    /// Registers as Instance, follows Settings.OnSettingsChanged and sets the volumes.
    void Awake() override;
    /// Ends its subscription and gives up Instance.
    void OnDestroy() override;

  private:
    void Release();

    static inline AudioPlayer* smInstance = nullptr;

    engine::AudioMixer* mMixer;
    bool mIsMute = false;
    std::unique_ptr<engine::AudioSource> mMusicSource;
    std::unique_ptr<engine::AudioSource> mSoundSource;
    std::unique_ptr<engine::AudioSource> mAuxSoundSource;
    engine::EventConnections mSubscriptions;
};
} // namespace loopway
