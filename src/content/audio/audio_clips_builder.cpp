#include "content/audio/audio_clips_builder.h"

namespace loopway
{
AudioClips BuildAudioClips()
{
    AudioClips clips;
    audio_content::BuildMusic(clips);
    audio_content::BuildEffects(clips);
    audio_content::BuildStingers(clips);
    return clips;
}
} // namespace loopway
