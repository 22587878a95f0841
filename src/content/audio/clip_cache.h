#pragma once
// The synthesised clips kept on disk between runs, so start-up reads them instead of synthesising
// them again. The file is named after the synthesiser's version (synth::VERSION): a new synthesiser
// never reads an old file. A file that is short, damaged or of another version is ignored (the clips
// are synthesised again and the file rewritten); it is written to a temporary name and renamed, so a
// run killed while writing leaves no half file behind.

#include "audio/audio_clips.h"

#include <atomic>
#include <filesystem>
#include <optional>

namespace loopway
{
/// The folder of the cache: $XDG_CACHE_HOME/loopway, else ~/.cache/loopway; nullopt with neither.
std::optional<std::filesystem::path> ClipCacheDirectory();
/// The cache file of this synthesiser version inside directory.
std::filesystem::path ClipCacheFile(const std::filesystem::path& directory);

/// The clips stored in file; nullopt when it is missing, short, damaged or of another version.
std::optional<AudioClips> LoadClipCache(const std::filesystem::path& file);
/// Writes the clips to file (creating its folder); false when it cannot be written.
bool SaveClipCache(const std::filesystem::path& file, const AudioClips& clips);

struct ClipCacheResult
{
    AudioClips Clips;
    /// Read from the cache, not synthesised.
    bool FromCache = false;
    /// Synthesised and written to the cache for next time.
    bool Stored = false;
    /// Stopped part way through the synthesis: no clips, nothing stored.
    bool Stopped = false;
};

/// The cached clips when the cache is good, else freshly synthesised ones (then stored for next time).
/// Safe on a worker thread: it logs nothing and touches no game state. Once stop (if given) is set,
/// the synthesis ends after the clip it is making.
ClipCacheResult LoadOrBuildAudioClips(const std::optional<std::filesystem::path>& directory,
                                      const std::atomic<bool>* stop = nullptr);
} // namespace loopway
