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

struct AudioClipsDecoder::State
{
    Reader In;
    AudioClips Clips;
    std::vector<std::vector<engine::AudioClip>*> Lists;
    std::size_t List = 0; // the list being read; Lists.size(): the two single clips, then the end
    std::size_t Clip = 0; // the next clip of that list
    bool Counted = false; // the list's count was read
    int Singles = 0;      // single clips read
    bool Started = false;
    Status Outcome = Status::More;

    State(const std::uint8_t* data, std::size_t size) : In(data, size)
    {
        ForEachList(Clips, [&](std::vector<engine::AudioClip>& list) { Lists.push_back(&list); });
    }
};

AudioClipsDecoder::AudioClipsDecoder(const std::uint8_t* data, std::size_t size)
    : mState(std::make_unique<State>(data, data ? size : 0))
{
}

AudioClipsDecoder::~AudioClipsDecoder() = default;

AudioClipsDecoder::Status AudioClipsDecoder::Step()
{
    State& s = *mState;
    if (s.Outcome != Status::More)
        return s.Outcome;
    auto fail = [&] { return s.Outcome = Status::Failed; };
    if (!s.Started)
    {
        s.Started = true;
        std::uint32_t magic = 0, version = 0;
        if (!s.In.Word(magic) || magic != MAGIC || !s.In.Word(version) || version != VERSION)
            return fail();
    }
    // Lists' counts cost nothing: read on until one clip has been decoded.
    while (s.List < s.Lists.size())
    {
        std::vector<engine::AudioClip>& list = *s.Lists[s.List];
        if (!s.Counted)
        {
            std::uint32_t count = 0;
            if (!s.In.Word(count) || count > 4096)
                return fail();
            list.resize(count);
            s.Counted = true;
        }
        if (s.Clip < list.size())
            return s.In.Clip(list[s.Clip++]) ? Status::More : fail();
        ++s.List;
        s.Clip = 0;
        s.Counted = false;
    }
    if (s.Singles < 2)
        return s.In.Clip(s.Singles++ == 0 ? s.Clips.Steps : s.Clips.Rebound) ? Status::More : fail();
    return s.Outcome = s.In.AtEnd() ? Status::Done : Status::Failed;
}

AudioClips AudioClipsDecoder::Take()
{
    return std::move(mState->Clips);
}

std::optional<AudioClips> DecodeAudioClips(const std::uint8_t* data, std::size_t size)
{
    if (!data)
        return std::nullopt;
    AudioClipsDecoder decoder(data, size);
    AudioClipsDecoder::Status status;
    while ((status = decoder.Step()) == AudioClipsDecoder::Status::More)
    {
    }
    if (status != AudioClipsDecoder::Status::Done)
        return std::nullopt;
    return decoder.Take();
}
} // namespace loopway
