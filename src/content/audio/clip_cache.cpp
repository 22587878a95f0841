#include "content/audio/clip_cache.h"

#include "content/audio/audio_clips_builder.h"
#include "content/audio/synth.h"
#include "engine/core/format.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace loopway
{
namespace
{
constexpr std::array<char, 8> MAGIC = {'L', 'W', 'C', 'L', 'I', 'P', 'S', '\n'};
constexpr std::uint32_t FORMAT_VERSION = 1;
// Far above any real clip: a damaged length field must not make the loader reserve gigabytes.
constexpr std::uint64_t MAX_PAYLOAD_BYTES = 512ull << 20;

struct Header
{
    std::array<char, 8> magic = MAGIC;
    std::uint32_t formatVersion = FORMAT_VERSION;
    std::uint32_t synthVersion = synth::VERSION;
    std::uint64_t payloadBytes = 0;
    std::uint64_t checksum = 0;
};

// Every clip field of AudioClips in one fixed order; single clips are lists of one.
template <typename Clips, typename F> void ForEachList(Clips& clips, const F& f)
{
    f(clips.Music);
    f(clips.WinMusic);
    f(clips.DeathMusic);
    f(clips.Jump);
    f(clips.JumpVoice);
    f(clips.JumpingBall);
    f(clips.Grounding);
    f(clips.Death);
    f(clips.DeathVoice);
    f(clips.Steps);
    f(clips.LevelWin);
    f(clips.CannonShot);
    f(clips.Rebound);
    f(clips.LevelUp);
    f(clips.ButtonPress);
}

// Word-wise mixing: fast enough for megabytes at start-up, and any flipped bit changes it.
std::uint64_t Checksum(const char* data, std::size_t size)
{
    std::uint64_t h = 0xcbf29ce484222325ull ^ size;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8)
    {
        std::uint64_t w;
        std::memcpy(&w, data + i, 8);
        h = (h ^ w) * 0x100000001b3ull;
        h ^= h >> 29;
    }
    for (; i < size; ++i)
        h = (h ^ std::uint8_t(data[i])) * 0x100000001b3ull;
    return h;
}

class Writer
{
  public:
    void U32(std::uint32_t v) { Bytes(&v, sizeof v); }
    void Bytes(const void* p, std::size_t n) { mData.append(static_cast<const char*>(p), n); }
    void Clip(const engine::AudioClip& clip)
    {
        U32(std::uint32_t(clip.Name().size()));
        Bytes(clip.Name().data(), clip.Name().size());
        U32(std::uint32_t(clip.Channels()));
        U32(std::uint32_t(clip.Frames()));
        Bytes(clip.Data(), std::size_t(clip.Frames()) * std::size_t(clip.Channels()) * sizeof(float));
    }
    const std::string& Data() const { return mData; }

  private:
    std::string mData;
};

class Reader
{
  public:
    Reader(const char* data, std::size_t size) : mData(data), mSize(size) {}
    bool U32(std::uint32_t& v) { return Bytes(&v, sizeof v); }
    bool Bytes(void* out, std::size_t n)
    {
        if (n > mSize - mAt)
            return false;
        std::memcpy(out, mData + mAt, n);
        mAt += n;
        return true;
    }
    std::size_t Left() const { return mSize - mAt; }
    bool Clip(engine::AudioClip& clip)
    {
        std::uint32_t nameLength = 0, channels = 0, frames = 0;
        if (!U32(nameLength) || nameLength > Left())
            return false;
        std::string name(nameLength, '\0');
        if (!Bytes(name.data(), nameLength) || !U32(channels) || !U32(frames))
            return false;
        if (channels != 1 && channels != 2)
            return false;
        const std::uint64_t bytes = std::uint64_t(frames) * channels * sizeof(float);
        if (bytes > Left())
            return false;
        if (frames == 0)
        {
            clip = engine::AudioClip();
            return true;
        }
        std::vector<float> samples(std::size_t(frames) * channels);
        if (!Bytes(samples.data(), std::size_t(bytes)))
            return false;
        clip = engine::AudioClip(std::move(name), int(channels), std::move(samples));
        return true;
    }

  private:
    const char* mData;
    std::size_t mSize;
    std::size_t mAt = 0;
};

void WriteList(Writer& w, const std::vector<engine::AudioClip>& list)
{
    w.U32(std::uint32_t(list.size()));
    for (const engine::AudioClip& clip : list)
        w.Clip(clip);
}
void WriteList(Writer& w, const engine::AudioClip& clip)
{
    w.U32(1);
    w.Clip(clip);
}
bool ReadList(Reader& r, std::vector<engine::AudioClip>& list)
{
    std::uint32_t count = 0;
    // Each clip takes at least 12 bytes: a count beyond what is left is damage.
    if (!r.U32(count) || count > r.Left() / 12)
        return false;
    list.assign(count, engine::AudioClip());
    for (engine::AudioClip& clip : list)
        if (!r.Clip(clip))
            return false;
    return true;
}
bool ReadList(Reader& r, engine::AudioClip& clip)
{
    std::uint32_t count = 0;
    return r.U32(count) && count == 1 && r.Clip(clip);
}
} // namespace

namespace
{
// Files of earlier synthesiser versions are never read again: they go when a new one is written.
void RemoveOtherVersions(const std::filesystem::path& file)
{
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), ec))
    {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("audio-clips-v") && name.ends_with(".bin") && entry.path() != file)
            std::filesystem::remove(entry.path(), ec);
    }
}
} // namespace

std::optional<std::filesystem::path> ClipCacheDirectory()
{
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / "loopway";
    const char* home = std::getenv("HOME");
    if (home && *home)
        return std::filesystem::path(home) / ".cache" / "loopway";
    return std::nullopt;
}

std::filesystem::path ClipCacheFile(const std::filesystem::path& directory)
{
    return directory / engine::Format("audio-clips-v{0}.bin", int(synth::VERSION));
}

std::optional<AudioClips> LoadClipCache(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    Header header;
    if (!in.read(reinterpret_cast<char*>(&header), sizeof header))
        return std::nullopt;
    if (header.magic != MAGIC || header.formatVersion != FORMAT_VERSION ||
        header.synthVersion != synth::VERSION || header.payloadBytes > MAX_PAYLOAD_BYTES)
        return std::nullopt;
    std::string payload(std::size_t(header.payloadBytes), '\0');
    if (!in.read(payload.data(), std::streamsize(payload.size())) ||
        in.peek() != std::char_traits<char>::eof())
        return std::nullopt;
    if (Checksum(payload.data(), payload.size()) != header.checksum)
        return std::nullopt;

    Reader reader(payload.data(), payload.size());
    AudioClips clips;
    bool good = true;
    ForEachList(clips, [&](auto& list) { good = good && ReadList(reader, list); });
    if (!good || reader.Left() != 0)
        return std::nullopt;
    return clips;
}

bool SaveClipCache(const std::filesystem::path& file, const AudioClips& clips)
{
    Writer writer;
    ForEachList(clips, [&](const auto& list) { WriteList(writer, list); });
    Header header;
    header.payloadBytes = writer.Data().size();
    header.checksum = Checksum(writer.Data().data(), writer.Data().size());

    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // One temporary name, so a run that quits while writing leaves at most one stray file, which the
    // next write replaces. Two games writing at once may mix their bytes in it; the checksum then
    // refuses the file and the next start writes it again.
    std::filesystem::path temporary = file;
    temporary += ".tmp";
    RemoveOtherVersions(file);
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        out.write(writer.Data().data(), std::streamsize(writer.Data().size()));
        out.close();
        if (!out)
        {
            std::filesystem::remove(temporary, ec);
            return false;
        }
    }
    std::filesystem::rename(temporary, file, ec);
    if (ec)
    {
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

ClipCacheResult LoadOrBuildAudioClips(const std::optional<std::filesystem::path>& directory,
                                      const std::atomic<bool>* stop)
{
    ClipCacheResult result;
    if (directory)
    {
        if (auto cached = LoadClipCache(ClipCacheFile(*directory)))
        {
            result.Clips = std::move(*cached);
            result.FromCache = true;
            return result;
        }
    }
    if (stop)
    {
        std::optional<AudioClips> built = BuildAudioClips(*stop);
        if (!built)
        {
            result.Stopped = true;
            return result;
        }
        result.Clips = std::move(*built);
    }
    else
        result.Clips = BuildAudioClips();
    result.Stored = directory && SaveClipCache(ClipCacheFile(*directory), result.Clips);
    return result;
}
} // namespace loopway
