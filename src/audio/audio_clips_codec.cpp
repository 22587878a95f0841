/*
 * Packs an AudioClips into one byte buffer and reads it back. The layout is two header words, then
 * each list as a count followed by its clips, then the two single clips. Writer and Reader mirror
 * each other field by field, and ForEachList gives both sides the same list order. Decoding is a
 * state machine: Step does a bounded piece of work per call and returns More until the outcome is
 * Done or Failed, after which Take hands the clips over. DecodeAudioClips runs that loop in one
 * go.
 */
#include "audio/audio_clips_codec.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace loopway
{
namespace
{
constexpr std::uint32_t MAGIC = 0x4341574c; // "LWAC" read as a little-endian word
constexpr std::uint32_t VERSION = 1;
// The limit counts bytes. Writer cuts longer names to it and Reader rejects anything above it, so
// lowering it makes buffers with longer names unreadable.
constexpr std::uint32_t MAX_NAME = 256;
// At most this many samples (1 MB) are copied per decoding step.
constexpr std::size_t SAMPLES_PER_STEP = std::size_t(1) << 18;

// Every list in a fixed order; single clips travel as lists of one.
template <typename Visit> void ForEachList(AudioClips& clips, Visit&& visit)
{
    // This order is the format itself: no list carries a tag, so inserting or swapping a line here
    // sends the clips of existing buffers into the wrong lists. Such a change needs a new VERSION.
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
        // Lowest byte first, whatever the host's byte order: 0x0102 becomes 02 01 00 00.
        for (int i = 0; i < 4; ++i)
            mBytes.push_back(std::uint8_t(value >> (8 * i)));
    }
    void Clip(const engine::AudioClip& clip)
    {
        const std::string& name = clip.Name();
        const std::uint32_t nameLength = std::uint32_t(std::min<std::size_t>(name.size(), MAX_NAME));
        Word(nameLength);
        mBytes.insert(mBytes.end(), name.begin(), name.begin() + nameLength);
        // Counts the samples of all channels together, so 100 stereo frames give 200. The reader
        // relies on this when it demands a multiple of the channel count.
        const std::uint32_t samples = std::uint32_t(clip.Frames()) * std::uint32_t(clip.Channels());
        Word(std::uint32_t(clip.Channels()));
        Word(samples);
        for (std::uint32_t i = 0; i < samples; ++i)
        {
            std::uint32_t bits;
            // Copies the float's bit pattern, so the value survives the round trip exactly; a cast
            // would convert it to an integer.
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
    // On failure neither the position nor `out` changes.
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
    // A clip being read: its header first, then its samples in as many pieces as the caller likes.
    struct PendingClip
    {
        std::string Name;
        std::uint32_t Channels = 0;
        std::uint32_t Samples = 0;
        std::vector<float> Values;
    };
    bool BeginClip(PendingClip& clip)
    {
        std::uint32_t nameLength = 0;
        // Each length is checked against the bytes left before mAt moves, which keeps mAt <= mSize
        // and the unsigned difference from wrapping.
        if (!Word(nameLength) || nameLength > MAX_NAME || mSize - mAt < nameLength)
            return false;
        clip.Name.assign(reinterpret_cast<const char*>(mData + mAt), nameLength);
        mAt += nameLength;
        if (!Word(clip.Channels) || !Word(clip.Samples))
            return false;
        if (clip.Channels == 0 && clip.Samples == 0)
            return true; // an empty clip travels as no channels and no samples
        // Dividing the bytes left, instead of multiplying Samples by 4, avoids overflow where
        // size_t has 32 bits: 0x40000000 samples times 4 would wrap to 0 and pass. This check also
        // bounds the reserve below and lets ContinueClip copy without checks of its own.
        if ((clip.Channels != 1 && clip.Channels != 2) || clip.Samples % clip.Channels != 0 ||
            (mSize - mAt) / 4 < clip.Samples)
            return false;
        clip.Values.clear();
        clip.Values.reserve(clip.Samples);
        return true;
    }
    /// Copies up to `most` more samples; true once all are there. The format is little-endian, as
    /// WebAssembly and x86 are.
    bool ContinueClip(PendingClip& clip, std::size_t most)
    {
        const std::size_t n = std::min<std::size_t>(most, clip.Samples - clip.Values.size());
        if (n == 0)
            return clip.Values.size() == clip.Samples;
        // Names of any length precede the samples, so these may start off a float boundary;
        // reading floats through such a pointer is undefined, hence the memcpy branch.
        const float* from = reinterpret_cast<const float*>(mData + mAt);
        if (reinterpret_cast<std::uintptr_t>(from) % alignof(float) == 0)
            clip.Values.insert(clip.Values.end(), from, from + n);
        else
        {
            const std::size_t at = clip.Values.size();
            clip.Values.resize(at + n);
            std::memcpy(clip.Values.data() + at, mData + mAt, n * 4);
        }
        mAt += n * 4;
        return clip.Values.size() == clip.Samples;
    }
    // Moves the name and values out, so the pending clip must go through BeginClip again before
    // further use.
    static engine::AudioClip Finish(PendingClip& clip)
    {
        if (clip.Samples == 0)
            return engine::AudioClip();
        return engine::AudioClip(std::move(clip.Name), int(clip.Channels), std::move(clip.Values));
    }
    bool Clip(engine::AudioClip& out)
    {
        PendingClip clip;
        if (!BeginClip(clip))
            return false;
        // Asking for all samples at once completes the clip in a single call, so the result needs
        // no check.
        ContinueClip(clip, clip.Samples);
        out = Finish(clip);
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
    // The single clips follow without a count; Step expects Steps first, then Rebound.
    writer.Clip(clips.Steps);
    writer.Clip(clips.Rebound);
    // A member of a local object is not moved implicitly on return; without std::move the whole
    // buffer would be copied.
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
    Reader::PendingClip Pending;
    engine::AudioClip* Target = nullptr; // where the pending clip goes; null: none pending

    // Reads into `target` up to a step's worth of samples; More until the clip is complete.
    Status Read(engine::AudioClip& target)
    {
        // Target stays set between calls, so a long clip resumes where it stopped. With 600000
        // samples the calls copy 262144, 262144 and 75712.
        if (!Target)
        {
            if (!In.BeginClip(Pending))
                return Outcome = Status::Failed;
            Target = &target;
        }
        if (!In.ContinueClip(Pending, SAMPLES_PER_STEP))
            return Status::More;
        *Target = Reader::Finish(Pending);
        // Clearing Target is how Step learns that the clip is complete, since the status returned
        // is More either way.
        Target = nullptr;
        return Status::More;
    }

    State(const std::uint8_t* data, std::size_t size) : In(data, size)
    {
        // These pointers lead into this object's own Clips, so a State must not be copied or
        // moved; the decoder keeps it on the heap.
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
    // Done and Failed are final: further calls return the same outcome and read nothing.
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
            // The list gets its full size before its first clip is read, because Target points at
            // an element across calls and a later reallocation would leave it dangling.
            list.resize(count);
            s.Counted = true;
        }
        if (s.Clip < list.size())
        {
            const Status status = s.Read(list[s.Clip]);
            if (!s.Target)
                ++s.Clip;
            return status;
        }
        ++s.List;
        s.Clip = 0;
        s.Counted = false;
    }
    if (s.Singles < 2)
    {
        const Status status = s.Read(s.Singles == 0 ? s.Clips.Steps : s.Clips.Rebound);
        if (!s.Target)
            ++s.Singles;
        return status;
    }
    // Reached one call after the last single clip. Bytes left over count as a failure.
    return s.Outcome = s.In.AtEnd() ? Status::Done : Status::Failed;
}

AudioClips AudioClipsDecoder::Take()
{
    // Does not look at the outcome: call it once, after Step has returned Done. Earlier the clips
    // are incomplete, and later they have been moved out.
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
