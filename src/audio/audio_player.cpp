#include "audio/audio_player.h"

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/settings.h"

namespace loopway
{
namespace
{
std::unique_ptr<engine::AudioSource> MakeSource(engine::AudioMixer* mixer)
{
    return mixer ? std::make_unique<engine::AudioSource>(*mixer) : nullptr;
}
} // namespace

AudioPlayer::AudioPlayer(engine::AudioMixer* mixer)
    : mMixer(mixer), mMusicSource(MakeSource(mixer)), mSoundSource(MakeSource(mixer)),
      mAuxSoundSource(MakeSource(mixer))
{
}

AudioPlayer::AudioPlayer(const AudioPlayer& other)
    : Cloneable(other), mMixer(other.mMixer), mIsMute(other.mIsMute), mMusicSource(MakeSource(other.mMixer)),
      mSoundSource(MakeSource(other.mMixer)), mAuxSoundSource(MakeSource(other.mMixer))
{
}

AudioPlayer::~AudioPlayer()
{
    // Also covers a player freed without OnDestroy (it never awoke, or its World went first).
    Release();
}

void AudioPlayer::Awake()
{
    if (smInstance != nullptr && smInstance != this)
        engine::Log::Warning("AudioPlayer", "a second AudioPlayer was created; it replaces the first");
    smInstance = this;
    if (!mSettingsChangedHandle.IsValid())
        mSettingsChangedHandle = Settings::OnSettingsChanged.Add([this] { UpdateVolume(); });
    UpdateVolume();
}

void AudioPlayer::OnDestroy()
{
    Release();
}

void AudioPlayer::Release()
{
    if (mSettingsChangedHandle.IsValid())
    {
        Settings::OnSettingsChanged.Remove(mSettingsChangedHandle);
        mSettingsChangedHandle = {};
    }
    if (smInstance == this)
        smInstance = nullptr;
}

const engine::AudioClip& AudioPlayer::GetRandomClip(const std::vector<engine::AudioClip>& audio)
{
    LOOPWAY_ASSERT(!audio.empty(), "AudioPlayer: a clip list that is played must hold at least one clip");
    return audio[std::size_t(engine::Random::Range(0, int(audio.size())))];
}

void AudioPlayer::PlaySound(const std::vector<engine::AudioClip>& audio)
{
    PlaySound(GetRandomClip(audio));
}

void AudioPlayer::PlaySound(const engine::AudioClip& audio)
{
    if (mSoundSource)
        mSoundSource->PlayOneShot(audio);
}

void AudioPlayer::PlayAuxSound(const engine::AudioClip& audio)
{
    if (!mAuxSoundSource)
        return;
    mAuxSoundSource->SetClip(audio);
    mAuxSoundSource->SetLoop(true);
    mAuxSoundSource->Play();
}

void AudioPlayer::StopAuxSound()
{
    if (mAuxSoundSource)
        mAuxSoundSource->Stop();
}

void AudioPlayer::PlayMusic(const std::vector<engine::AudioClip>& audio, PlayMode playMode)
{
    PlayMusic(GetRandomClip(audio), playMode);
}

void AudioPlayer::PlayMusic(const engine::AudioClip& audio, PlayMode playMode)
{
    if (!mMusicSource)
        return;
    mMusicSource->SetClip(audio);
    mMusicSource->SetLoop(playMode == PlayMode::Looped);
    // Play restarts from the start even when the same clip was already playing.
    mMusicSource->Play();
}

void AudioPlayer::Mute()
{
    mIsMute = true;
    UpdateVolume();
}

void AudioPlayer::Unmute()
{
    mIsMute = false;
    UpdateVolume();
}

void AudioPlayer::UpdateVolume()
{
    const float music = Settings::IsMusicEnabled() && !mIsMute ? 1.0f : 0.0f;
    const float sound = Settings::IsSoundEnabled() && !mIsMute ? 1.0f : 0.0f;
    if (mMusicSource)
        mMusicSource->SetVolume(music);
    if (mSoundSource)
        mSoundSource->SetVolume(sound);
    if (mAuxSoundSource)
        mAuxSoundSource->SetVolume(sound);
}
} // namespace loopway
