#pragma once
// AudioClips as one flat buffer, so the sounds can be synthesised apart from the game (in a browser
// worker, which shares no memory with the page) and handed over in one transfer. The buffer is
// little-endian: "LWAC", a version, then each clip list in AudioClips' order as a count followed by
// its clips (name, channels, sample count, samples as 32-bit floats). Decoding checks every length,
// so a short or foreign buffer gives nullopt, never a read past its end.

#include "audio/audio_clips.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace loopway
{
std::vector<std::uint8_t> EncodeAudioClips(const AudioClips& clips);
std::optional<AudioClips> DecodeAudioClips(const std::uint8_t* data, std::size_t size);

/// The same decoding one clip (or 1 MB of one long clip) per Step, so a page can spread tens of megabytes of
/// samples over several tasks and never block for long. The buffer must outlive the decoder.
class AudioClipsDecoder
{
  public:
    enum class Status
    {
        More,   // call Step again
        Done,   // Take the clips
        Failed, // the buffer is short, too long or foreign
    };
    AudioClipsDecoder(const std::uint8_t* data, std::size_t size);
    ~AudioClipsDecoder();
    AudioClipsDecoder(const AudioClipsDecoder&) = delete;
    AudioClipsDecoder& operator=(const AudioClipsDecoder&) = delete;

    Status Step();
    /// The clips, once Step said Done.
    AudioClips Take();

  private:
    struct State;
    std::unique_ptr<State> mState;
};
} // namespace loopway
