#include "content/audio/synth.h"

#include <algorithm>
#include <cmath>

namespace loopway::synth
{
namespace detail
{
SineTableData::SineTableData()
{
    for (int i = 0; i < SINE_TABLE_SIZE + 2; ++i)
        values[i] = float(std::sin(6.283185307179586 * double(i) / double(SINE_TABLE_SIZE)));
}
const SineTableData SINE_TABLE;
} // namespace detail

float MidiToHz(float note)
{
    return 440.0f * std::exp2((note - 69.0f) / 12.0f);
}

float Rng::Noise()
{
    return Unit() * 2.0f - 1.0f;
}

float Rng::Unit()
{
    mState ^= mState << 13;
    mState ^= mState >> 17;
    mState ^= mState << 5;
    return float(mState >> 8) * (1.0f / 16777216.0f);
}

float Adsr::At(float t, float held) const
{
    auto level = [&](float x)
    {
        if (x < attack)
            return x / attack;
        if (x < attack + decay)
            return 1.0f - (1.0f - sustain) * (x - attack) / decay;
        return sustain;
    };
    if (t < 0)
        return 0.0f;
    if (t < held)
        return level(t);
    float r = (t - held) / release;
    return r >= 1.0f ? 0.0f : level(held) * (1.0f - r) * (1.0f - r);
}

namespace
{
float PolyBlep(float t, float dt)
{
    if (t < dt)
    {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt)
    {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

float Wrap(float phase)
{
    float x = phase - float(int(phase));
    return x < 0 ? x + 1.0f : x;
}

// exp(-t / tau) sample by sample, as a running product.
class Decay
{
  public:
    explicit Decay(float tau) : mStep(std::exp(-1.0f / (tau * SR))) {}
    float Next()
    {
        float v = mValue;
        mValue *= mStep;
        return v;
    }

  private:
    float mStep;
    float mValue = 1.0f;
};

// Quick attack so no note starts with a step, even a drum.
float Attack(float t, float seconds = 0.001f)
{
    return t < seconds ? t / seconds : 1.0f;
}
} // namespace

float Saw(float phase, float dt)
{
    return 2.0f * phase - 1.0f - PolyBlep(phase, dt);
}

float Square(float phase, float dt, float duty)
{
    float v = phase < duty ? 1.0f : -1.0f;
    return v + PolyBlep(phase, dt) - PolyBlep(Wrap(phase + 1.0f - duty), dt);
}

void Svf::Set(float hz, float q)
{
    hz = std::clamp(hz, 10.0f, SR * 0.45f);
    float g = std::tan(3.14159265f * hz / SR);
    mK = 1.0f / q;
    mA1 = 1.0f / (1.0f + g * (g + mK));
    mA2 = g * mA1;
    mA3 = g * mA2;
}

void Svf::Process(float x)
{
    float v3 = x - mIc2;
    float v1 = mA1 * mIc1 + mA2 * v3;
    float v2 = mIc2 + mA2 * mIc1 + mA3 * v3;
    mIc1 = 2.0f * v1 - mIc1;
    mIc2 = 2.0f * v2 - mIc2;
    mLow = v2;
    mBand = v1;
    mHigh = x - mK * v1 - v2;
}

void OnePole::Set(float hz)
{
    mA = 1.0f - std::exp(-TAU * hz / SR);
}

void Stereo::Add(const Mono& sound, int start, float gain, float pan)
{
    // Constant-power pan.
    float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.25f * 3.14159265f;
    AddInto(l, circular, sound, start, gain * std::cos(angle) * 1.41421356f);
    AddInto(r, circular, sound, start, gain * std::sin(angle) * 1.41421356f);
}

void AddInto(Mono& target, bool circular, const Mono& sound, int start, float gain)
{
    const int n = int(target.size());
    if (n == 0)
        return;
    std::size_t k = 0;
    int pos = start;
    if (circular)
        pos = ((start % n) + n) % n;
    else if (pos < 0)
    {
        k = std::size_t(-pos);
        pos = 0;
    }
    while (k < sound.size() && pos < n)
    {
        std::size_t run = std::min(sound.size() - k, std::size_t(n - pos));
        float* out = target.data() + pos;
        const float* in = sound.data() + k;
        for (std::size_t j = 0; j < run; ++j)
            out[j] += in[j] * gain;
        k += run;
        pos += int(run);
        if (pos >= n && circular)
            pos = 0;
    }
}

Mono Downmix(const Stereo& bus)
{
    Mono out(bus.l.size());
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = (bus.l[i] + bus.r[i]) * 0.5f;
    return out;
}

void Stereo::Mix(const Stereo& other, float gain)
{
    for (std::size_t i = 0; i < l.size() && i < other.l.size(); ++i)
    {
        l[i] += other.l[i] * gain;
        r[i] += other.r[i] * gain;
    }
}

// [SECTION] drums

Mono Kick(float punch, std::uint32_t seed)
{
    Mono out(std::size_t(Frames(0.45f)));
    Rng rng(seed);
    OnePole clickFilter;
    clickFilter.Set(3500.0f);
    float phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        float t = float(i) / SR;
        float hz = 46.0f + 120.0f * punch * std::exp(-t / 0.028f);
        phase += hz / SR;
        float body = Sine(phase) * std::exp(-t / 0.16f);
        float click = clickFilter.Low(rng.Noise()) * std::exp(-t / 0.003f) * 0.6f * punch;
        out[i] = std::tanh(1.6f * (body + click)) / std::tanh(1.6f) * Attack(t, 0.0008f);
    }
    return out;
}

Mono Snare(float tone, std::uint32_t seed)
{
    Mono out(std::size_t(Frames(0.32f)));
    Rng rng(seed);
    Svf band;
    band.Set(4200.0f, 0.7f);
    OnePole high;
    high.Set(900.0f);
    float phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        float t = float(i) / SR;
        phase += (180.0f + 60.0f * std::exp(-t / 0.01f)) / SR;
        float body = Sine(phase) * std::exp(-t / 0.045f) * 0.55f * tone;
        band.Process(high.High(rng.Noise()));
        float noise = (band.Band() * 1.4f + band.High() * 0.3f) * std::exp(-t / 0.085f);
        out[i] = (body + noise) * Attack(t);
    }
    return out;
}

Mono Clap(std::uint32_t seed)
{
    Mono out(std::size_t(Frames(0.3f)));
    Rng rng(seed);
    Svf band;
    band.Set(1200.0f, 1.4f);
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        float t = float(i) / SR;
        float env = 0;
        for (float burst : {0.0f, 0.009f, 0.019f})
            if (t >= burst)
                env = std::max(env, std::exp(-(t - burst) / 0.0045f));
        if (t >= 0.028f)
            env = std::max(env, 0.8f * std::exp(-(t - 0.028f) / 0.07f));
        band.Process(rng.Noise());
        out[i] = band.Band() * 2.2f * env * Attack(t);
    }
    return out;
}

namespace
{
// Six detuned squares: the metallic ring of a drum machine's cymbals.
float Metal(float t)
{
    static constexpr float RATIOS[6] = {205.3f, 304.4f, 369.6f, 522.7f, 540.0f, 800.0f};
    float sum = 0;
    for (float r : RATIOS)
        sum += Wrap(t * r * 1.9f) < 0.5f ? 1.0f : -1.0f;
    return sum / 6.0f;
}

Mono Cymbal(float length, float decay, float cutoff, std::uint32_t seed)
{
    Mono out(std::size_t(Frames(length)));
    Rng rng(seed);
    Svf high;
    high.Set(cutoff, 0.8f);
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        float t = float(i) / SR;
        high.Process(0.55f * Metal(t) + 0.6f * rng.Noise());
        out[i] = high.High() * std::exp(-t / decay) * Attack(t, 0.0005f);
    }
    return out;
}
} // namespace

Mono HiHat(bool open, std::uint32_t seed)
{
    return open ? Cymbal(0.5f, 0.12f, 7500.0f, seed) : Cymbal(0.1f, 0.018f, 8000.0f, seed);
}

Mono Shaker(std::uint32_t seed)
{
    Mono out(std::size_t(Frames(0.12f)));
    Rng rng(seed);
    Svf high;
    high.Set(6500.0f, 0.7f);
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        float t = float(i) / SR;
        float env = t < 0.012f ? t / 0.012f : std::exp(-(t - 0.012f) / 0.035f);
        high.Process(rng.Noise());
        out[i] = high.High() * env;
    }
    return out;
}

Mono Crash(float length, std::uint32_t seed)
{
    return Cymbal(length, length * 0.3f, 4500.0f, seed);
}

// [SECTION] pitched instruments

Mono Bass(float note, float held, float brightness)
{
    const float hz = MidiToHz(note);
    const Adsr env{0.004f, 0.18f, 0.65f, 0.06f};
    Mono out(std::size_t(Frames(env.Length(held))));
    Svf lp;
    float phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        float t = float(i) / SR;
        if (i % 8 == 0)
            lp.Set(hz * (1.5f + 9.0f * brightness * std::exp(-t / 0.09f)), 0.9f);
        phase = Wrap(phase + hz / SR);
        lp.Process(0.6f * Saw(phase, hz / SR) + 0.7f * Sine(phase));
        out[i] = lp.Low() * env.At(t, held);
    }
    return out;
}

Mono EPiano(float note, float held, float velocity)
{
    const float hz = MidiToHz(note);
    const float release = 0.3f;
    Mono out(std::size_t(Frames(held + release)));
    Decay indexDecay(0.35f), tineDecay(0.04f), ampDecay(1.8f);
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        float t = float(i) / SR;
        float index = (1.6f * velocity + 0.3f) * indexDecay.Next() + 0.15f;
        float mod = Sine(hz * t);
        float body = Sine(hz * t + index * mod / TAU);
        float tine = Sine(hz * 7.0f * t) * 0.18f * velocity * tineDecay.Next();
        float amp = ampDecay.Next();
        if (t > held)
        {
            float r = (t - held) / release;
            amp *= (1.0f - r) * (1.0f - r);
        }
        out[i] = (body + tine) * amp * Attack(t, 0.002f) * (0.55f + 0.45f * velocity);
    }
    return out;
}

Mono Bell(float note, float length, float brightness)
{
    const float hz = MidiToHz(note);
    Mono out(std::size_t(Frames(length)));
    Decay indexDecay(0.25f), bodyDecay(0.3f), ampDecay(length * 0.28f);
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        float t = float(i) / SR;
        float index = 2.2f * brightness * indexDecay.Next();
        float bell = Sine(hz * t + index / TAU * Sine(hz * 3.5f * t));
        float body = 0.35f * Sine(hz * 2.0f * t) * bodyDecay.Next();
        float amp = ampDecay.Next();
        float tailFade = std::min(1.0f, (length - t) / 0.05f);
        out[i] = (bell + body) * amp * Attack(t, 0.001f) * tailFade;
    }
    return out;
}

Mono Marimba(float note, float length)
{
    const float hz = MidiToHz(note);
    Mono out(std::size_t(Frames(length)));
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        float t = float(i) / SR;
        float v = Sine(hz * t) + 0.4f * Sine(hz * 3.93f * t) * std::exp(-t / 0.025f) +
                  0.12f * Sine(hz * 9.2f * t) * std::exp(-t / 0.008f);
        float tailFade = std::min(1.0f, (length - t) / 0.03f);
        out[i] = v * std::exp(-t / 0.17f) * Attack(t, 0.0015f) * tailFade;
    }
    return out;
}

Mono Pluck(float note, float length, float brightness, std::uint32_t seed)
{
    const float hz = MidiToHz(note);
    const float period = SR / hz - 0.5f; // the averaging filter adds half a sample
    const int size = int(period) + 4;
    std::vector<float> line(std::size_t(size), 0.0f);
    Rng rng(seed);
    OnePole tone;
    tone.Set(400.0f + 9000.0f * brightness);
    for (int i = 0; i < size; ++i)
        line[std::size_t(i)] = tone.Low(rng.Noise());
    const float loss = std::pow(0.001f, 1.0f / (length * hz));
    Mono out(std::size_t(Frames(length)));
    int write = 0;
    float previous = 0;
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        float readPos = float(write) - period;
        while (readPos < 0)
            readPos += float(size);
        int a = int(readPos);
        float frac = readPos - float(a);
        float x = line[std::size_t(a)] * (1.0f - frac) + line[std::size_t(a + 1 == size ? 0 : a + 1)] * frac;
        float y = loss * 0.5f * (x + previous);
        previous = x;
        line[std::size_t(write)] = y;
        if (++write == size)
            write = 0;
        float t = float(i) / SR;
        out[i] = x * Attack(t, 0.001f) * std::min(1.0f, (length - t) / 0.04f);
    }
    return out;
}

Mono Pad(float note, float held, float cutoff)
{
    const float hz = MidiToHz(note);
    const Adsr env{0.35f, 0.6f, 0.8f, 0.9f};
    Mono out(std::size_t(Frames(env.Length(held))));
    Svf lp;
    lp.Set(cutoff, 0.6f);
    const float detune[3] = {1.0f, 1.0047f, 0.9953f};
    float phase[3] = {0.0f, 0.37f, 0.71f};
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        float t = float(i) / SR;
        float sum = 0;
        for (int k = 0; k < 3; ++k)
        {
            float dt = hz * detune[k] / SR;
            phase[k] = Wrap(phase[k] + dt);
            sum += Saw(phase[k], dt);
        }
        lp.Process(sum / 3.0f);
        out[i] = lp.Low() * env.At(t, held);
    }
    return out;
}

Mono Lead(float note, float held, float duty, float cutoff)
{
    const float hz = MidiToHz(note);
    const Adsr env{0.008f, 0.2f, 0.6f, 0.14f};
    Mono out(std::size_t(Frames(env.Length(held))));
    Svf lp;
    lp.Set(cutoff, 0.8f);
    float phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        float t = float(i) / SR;
        float vibrato = 1.0f + 0.005f * Sine(5.5f * t) * std::min(1.0f, t / 0.3f);
        float dt = hz * vibrato / SR;
        phase = Wrap(phase + dt);
        lp.Process(Square(phase, dt, duty));
        out[i] = lp.Low() * env.At(t, held);
    }
    return out;
}

Mono Brass(float note, float held)
{
    const float hz = MidiToHz(note);
    const Adsr env{0.035f, 0.2f, 0.8f, 0.16f};
    Mono out(std::size_t(Frames(env.Length(held))));
    Svf lp;
    float phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        float t = float(i) / SR;
        if (i % 8 == 0)
            lp.Set(hz * (1.2f + 5.5f * std::min(1.0f, t / 0.06f) * (0.6f + 0.4f * std::exp(-t / 0.3f))),
                   0.7f);
        float dt = hz * (1.0f + 0.004f * Sine(5.0f * t)) / SR;
        phase = Wrap(phase + dt);
        lp.Process(Saw(phase, dt));
        out[i] = lp.Low() * env.At(t, held);
    }
    return out;
}

Mono Voice(float breath, Vowel from, Vowel to, float length, float f0Start, float f0End, std::uint32_t seed)
{
    const float total = breath + length;
    Mono out(std::size_t(Frames(total)));
    Rng rng(seed);
    Svf formant[3];
    const float gains[3] = {1.0f, 0.55f, 0.25f};
    const float bandwidth[3] = {90.0f, 120.0f, 180.0f};
    constexpr float SCALE = 1.18f; // a small cartoon figure's voice sits above an adult's
    OnePole glottal;
    glottal.Set(2500.0f);
    float phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        float t = float(i) / SR;
        float v = t < breath ? 0.0f : (t - breath) / length;
        if (i % 16 == 0)
        {
            float w = v * v * (3.0f - 2.0f * v);
            float f[3] = {from.f1 + (to.f1 - from.f1) * w, from.f2 + (to.f2 - from.f2) * w,
                          from.f3 + (to.f3 - from.f3) * w};
            for (int k = 0; k < 3; ++k)
                formant[k].Set(f[k] * SCALE, f[k] * SCALE / bandwidth[k]);
        }
        float f0 = f0Start + (f0End - f0Start) * v;
        f0 *= 1.0f + 0.012f * Sine(6.0f * t); // a little life in the pitch
        float dt = f0 / SR;
        phase = Wrap(phase + dt);
        float voiced = t < breath ? 0.0f : glottal.Low(Saw(phase, dt));
        float voicedEnv = std::min(1.0f, (t - breath) / 0.02f) * std::min(1.0f, (total - t) / 0.045f);
        float breathEnv = t < breath ? 0.5f * t / breath : 0.5f * std::exp(-(t - breath) / 0.03f);
        float source = voiced * std::max(0.0f, voicedEnv) + rng.Noise() * breathEnv * 0.5f;
        float sum = 0;
        for (int k = 0; k < 3; ++k)
        {
            formant[k].Process(source);
            sum += formant[k].Band() * gains[k];
        }
        out[i] = sum * Attack(t, 0.003f);
    }
    return out;
}

// [SECTION] effects

namespace
{
// For loops, the effect first runs over the loop's own end so its state at frame 0 is what it
// would be after the loop had played once: the effect tail of the end rings into the start.
int WarmUpStart(const Mono& input, bool circular, float seconds)
{
    const int size = int(input.size());
    return circular ? std::max(0, size - Frames(seconds)) : size;
}

// Ring buffers of the reverb's combs and allpasses, all in one allocation.
struct Ring
{
    float* data;
    int size;
    int index = 0;
    float store = 0; // the comb's damping state
};
} // namespace

void AddReverb(const Mono& input, bool circular, Stereo& out, ReverbSettings settings)
{
    constexpr int COMBS = 4;
    static constexpr int COMB_LENGTHS[COMBS] = {1557, 1617, 1491, 1422};
    static constexpr int ALLPASS_LENGTHS[2] = {556, 441};
    constexpr float SCALE = 48000.0f / 44100.0f;
    constexpr int SPREAD = 23; // the right channel's lines are a little longer: a wide image
    int lengths[2][COMBS + 2];
    int total = 0;
    for (int c = 0; c < 2; ++c)
    {
        for (int k = 0; k < COMBS; ++k)
            total += lengths[c][k] = int(float(COMB_LENGTHS[k] + c * SPREAD) * SCALE);
        for (int k = 0; k < 2; ++k)
            total += lengths[c][COMBS + k] = int(float(ALLPASS_LENGTHS[k] + c * SPREAD) * SCALE);
    }
    std::vector<float> memory(std::size_t(total), 0.0f);
    Ring rings[2][COMBS + 2];
    float* next = memory.data();
    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < COMBS + 2; ++k)
        {
            rings[c][k] = Ring{next, lengths[c][k]};
            next += lengths[c][k];
        }
    const float feedback = settings.roomSize;
    const float damping = settings.damping;
    auto step = [&](int i, int c)
    {
        float x = input[std::size_t(i)] * 0.15f;
        float sum = 0;
        for (int k = 0; k < COMBS; ++k)
        {
            Ring& ring = rings[c][k];
            float y = ring.data[ring.index];
            ring.store = y + (ring.store - y) * damping;
            ring.data[ring.index] = x + ring.store * feedback;
            if (++ring.index == ring.size)
                ring.index = 0;
            sum += y;
        }
        for (int k = COMBS; k < COMBS + 2; ++k)
        {
            Ring& ring = rings[c][k];
            float b = ring.data[ring.index];
            ring.data[ring.index] = sum + b * 0.5f;
            if (++ring.index == ring.size)
                ring.index = 0;
            sum = b - sum;
        }
        return sum;
    };
    const int size = int(input.size());
    for (int c = 0; c < 2; ++c)
    {
        Mono& target = c == 0 ? out.l : out.r;
        for (int i = WarmUpStart(input, circular, 3.0f); i < size; ++i)
            step(i, c);
        for (int i = 0; i < size && i < out.Size(); ++i)
            target[std::size_t(i)] += step(i, c) * settings.wet;
    }
}

void AddDelay(const Mono& input, bool circular, Stereo& out, float seconds, float feedback, float gain)
{
    const int length = std::max(1, Frames(seconds));
    std::vector<float> left(std::size_t(length), 0.0f), right(std::size_t(length), 0.0f);
    std::size_t index = 0;
    OnePole warm;
    warm.Set(3500.0f); // each repeat a little darker
    auto step = [&](int i, float* outL, float* outR)
    {
        float x = input[std::size_t(i)];
        float yl = left[index];
        float yr = right[index];
        left[index] = x + warm.Low(yr) * feedback;
        right[index] = yl;
        if (++index == std::size_t(length))
            index = 0;
        if (outL)
        {
            *outL += yl * gain;
            *outR += yr * gain;
        }
    };
    for (int i = WarmUpStart(input, circular, 4.0f); i < int(input.size()); ++i)
        step(i, nullptr, nullptr);
    for (int i = 0; i < int(input.size()) && i < out.Size(); ++i)
        step(i, &out.l[std::size_t(i)], &out.r[std::size_t(i)]);
}

// [SECTION] finishing

void RemoveDc(Stereo& bus)
{
    for (Mono* channel : {&bus.l, &bus.r})
    {
        OnePole low;
        low.Set(20.0f);
        const int n = int(channel->size());
        if (bus.circular)
            for (int i = std::max(0, n - Frames(0.5f)); i < n; ++i)
                low.Low((*channel)[std::size_t(i)]);
        for (float& s : *channel)
            s -= low.Low(s);
    }
}

void Normalize(Stereo& bus, float peak)
{
    float max = 0;
    for (std::size_t i = 0; i < bus.l.size(); ++i)
        max = std::max({max, std::fabs(bus.l[i]), std::fabs(bus.r[i])});
    if (max <= 0)
        return;
    float g = peak / max;
    for (std::size_t i = 0; i < bus.l.size(); ++i)
    {
        bus.l[i] *= g;
        bus.r[i] *= g;
    }
}

void FinishOneShot(Stereo& bus, float fadeIn, float fadeOut)
{
    int last = 0;
    for (int i = bus.Size() - 1; i >= 0; --i)
    {
        if (std::fabs(bus.l[std::size_t(i)]) > 0.0005f || std::fabs(bus.r[std::size_t(i)]) > 0.0005f)
        {
            last = i;
            break;
        }
    }
    int size = std::min(bus.Size(), last + 1 + Frames(fadeOut));
    bus.l.resize(std::size_t(size));
    bus.r.resize(std::size_t(size));
    const int in = std::min(size, Frames(fadeIn));
    const int out = std::min(size, Frames(fadeOut));
    for (int i = 0; i < in; ++i)
    {
        float g = float(i) / float(in);
        bus.l[std::size_t(i)] *= g;
        bus.r[std::size_t(i)] *= g;
    }
    for (int i = 0; i < out; ++i)
    {
        // Raised cosine ending at exactly zero on the last frame.
        float g = 0.5f - 0.5f * std::cos(3.14159265f * float(i) / float(out));
        std::size_t k = std::size_t(size - 1 - i);
        bus.l[k] *= g;
        bus.r[k] *= g;
    }
}

std::vector<float> Interleave(const Stereo& bus)
{
    std::vector<float> out(bus.l.size() * 2);
    for (std::size_t i = 0; i < bus.l.size(); ++i)
    {
        out[2 * i] = bus.l[i];
        out[2 * i + 1] = bus.r[i];
    }
    return out;
}

std::vector<float> Left(const Stereo& bus)
{
    return bus.l;
}
} // namespace loopway::synth
