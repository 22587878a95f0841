// The sound synthesiser of the web build, on its own: the page runs it in a worker, so the minute
// of samples the game needs is made without ever blocking the page, and hands the clips over as
// one buffer (EncodeAudioClips).

#include "audio/audio_clips_codec.h"
#include "content/audio/audio_clips_builder.h"

#include <emscripten.h>

#include <cstdint>
#include <vector>

extern "C"
{
    /// Synthesises every clip; the buffer stays valid until the next call. Its size goes to *size.
    EMSCRIPTEN_KEEPALIVE const std::uint8_t* loopway_synthesize(int* size)
    {
        static std::vector<std::uint8_t> bytes;
        bytes = loopway::EncodeAudioClips(loopway::BuildAudioClips());
        *size = int(bytes.size());
        return bytes.data();
    }
}
