#include "audio/audio_clips_codec.h"

#include <cstring>
#include <string>

namespace loopway
{
namespace
{
constexpr std::uint32_t MAGIC = 0x4341574c; // "LWAC" read as a little-endian word
constexpr std::uint32_t VERSION = 1;
constexpr std::uint32_t MAX_NAME = 256;

// Every list in a fixed order; single clips travel as lists of one.
template <typename Visit> void ForEachList(AudioClips& clips, Visit&& visit)
{
    visit(clips.Music);
    visit(clips.WinMusic);
    visit(clips.DeathMusic);
    visit(clips.Jump);
    visit(clips.JumpVoice);
    visit(clips.JumpingBall);
    visit(clips.Grounding);
    visit(clips.Death);
    visit(clips.DeathVoice);
    visit(clips.LevelWin);
    visit(clips.CannonShot);
    visit(clips.LevelUp);
    visit(clips.ButtonPress);
}

class Writer
{
  public:
    void Word(std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            mBytes.push_back(std::uint8_t(value >> (8 * i)));
    }
    void Clip(const engine::AudioClip& clip)
    {
        const std::string& name = clip.Name();
        const std::uint32_t nameLength = std::uint32_t(std::min<std::size_t>(name.size(), MAX_NAME));
        Word(nameLength);
        mBytes.insert(mBytes.end(), name.begin(), name.begin() + nameLength);
        const std::uint32_t samples = std::uint32_t(clip.Frames()) * std::uint32_t(clip.Channels());
        Word(std::uint32_t(clip.Channels()));
        Word(samples);
        for (std::uint32_t i = 0; i < samples; ++i)
        {
            std::uint32_t bits;
            std::memcpy(&bits, clip.Data() + i, 4);
            Word(bits);
        }
    }
    std::vector<std::uint8_t> mBytes;
};

class Reader
{
  public:
    Reader(const std::uint8_t* data, std::size_t size) : mData(data), mSize(size) {}
    bool Word(std::uint32_t& out)
    {
        if (mSize - mAt < 4 || mAt > mSize)
            return false;
        out = 0;
        for (int i = 0; i < 4; ++i)
            out |= std::uint32_t(mData[mAt + std::size_t(i)]) << (8 * i);
        mAt += 4;
        return true;
    }
    bool Clip(engine::AudioClip& out)
    {
        std::uint32_t nameLength = 0, channels = 0, samples = 0;
        if (!Word(nameLength) || nameLength > MAX_NAME || mSize - mAt < nameLength)
            return false;
        std::string name(reinterpret_cast<const char*>(mData + mAt), nameLength);
        mAt += nameLength;
        if (!Word(channels) || !Word(samples))
            return false;
        if (channels == 0 && samples == 0)
        {
            out = engine::AudioClip(); // an empty clip travels as no channels and no samples
            return true;
        }
        if ((channels != 1 && channels != 2) || samples % channels != 0 || (mSize - mAt) / 4 < samples)
            return false;
        std::vector<float> values(samples);
        std::memcpy(values.data(), mData + mAt,
                    std::size_t(samples) * 4); // the format is little-endian, as wasm and x86
        mAt += std::size_t(samples) * 4;
        out = samples == 0 ? engine::AudioClip()
                           : engine::AudioClip(std::move(name), int(channels), std::move(values));
        return true;
    }
    bool AtEnd() const { return mAt == mSize; }

  private:
    const std::uint8_t* mData;
    std::size_t mSize;
    std::size_t mAt = 0;
};
} // namespace

std::vector<std::uint8_t> EncodeAudioClips(const AudioClips& clips)
{
    Writer writer;
    writer.Word(MAGIC);
    writer.Word(VERSION);
    AudioClips& lists = const_cast<AudioClips&>(clips); // ForEachList only reads here
    ForEachList(lists,
                [&](const std::vector<engine::AudioClip>& list)
                {
                    writer.Word(std::uint32_t(list.size()));
                    for (const engine::AudioClip& clip : list)
                        writer.Clip(clip);
                });
    writer.Clip(clips.Steps);
    writer.Clip(clips.Rebound);
    return std::move(writer.mBytes);
}

std::optional<AudioClips> DecodeAudioClips(const std::uint8_t* data, std::size_t size)
{
    if (!data)
        return std::nullopt;
    Reader reader(data, size);
    std::uint32_t magic = 0, version = 0;
    if (!reader.Word(magic) || magic != MAGIC || !reader.Word(version) || version != VERSION)
        return std::nullopt;
    AudioClips clips;
    bool ok = true;
    ForEachList(clips,
                [&](std::vector<engine::AudioClip>& list)
                {
                    std::uint32_t count = 0;
                    if (!ok || !reader.Word(count) || count > 4096)
                    {
                        ok = false;
                        return;
                    }
                    list.resize(count);
                    for (engine::AudioClip& clip : list)
                        ok = ok && reader.Clip(clip);
                });
    if (!ok || !reader.Clip(clips.Steps) || !reader.Clip(clips.Rebound) || !reader.AtEnd())
        return std::nullopt;
    return clips;
}
} // namespace loopway
