#include "content/audio/audio_clips_builder.h"

namespace loopway
{
namespace
{
bool BuildInto(AudioClips& clips, const std::atomic<bool>* stop)
{
    return audio_content::BuildMusic(clips, stop) && audio_content::BuildEffects(clips, stop) &&
           audio_content::BuildStingers(clips, stop);
}
} // namespace

AudioClips BuildAudioClips()
{
    AudioClips clips;
    BuildInto(clips, nullptr);
    return clips;
}

std::optional<AudioClips> BuildAudioClips(const std::atomic<bool>& stop)
{
    AudioClips clips;
    if (!BuildInto(clips, &stop))
        return std::nullopt;
    return clips;
}
} // namespace loopway
