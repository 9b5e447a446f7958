/*
 * Synthesises the game's background music and sound effects and encodes each one to MP3 with LAME.
 * The music is a 32-second stereo loop built in a buffer whose indices wrap. Pads, bass and drums
 * go straight into the output. The plucked arpeggio goes into a separate dry buffer, which addEcho
 * then mixes in with delayed, channel-swapped taps. Effects are mono buffers computed sample by
 * sample. Every buffer is normalised to its own peak before writeOrExit encodes it. All noise
 * comes from fixed seeds, so repeated runs give the same audio.
 */
#include "Sounds.h"

#include <lame/lame.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>

namespace {

constexpr double twoPi = 2.0 * std::numbers::pi;
// A double, so frame and time arithmetic never uses integer division.
constexpr double rate = soundSampleRate;

double noteFrequency(int midiNote)
{
    // Equal temperament with MIDI note 69 at 440 Hz; for example, note 38 gives 440 · 2^(-31/12) ≈
    // 73.4 Hz.
    return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0);
}

int framesOf(double seconds)
{
    // Rounds to the nearest whole frame rather than truncating.
    return static_cast<int>(std::lround(seconds * rate));
}

// A fixed-seed generator for noise, so every run writes the same bytes.
class Noise {
public:
    explicit Noise(uint32_t seed) : state(seed) {}
    double next()
    {
        // A linear congruential step; unsigned arithmetic wraps it modulo 2^32.
        state = state * 1664525u + 1013904223u;
        // The top 24 bits divided by 2^23 lie in [0, 2), so the result is in [-1, 1).
        return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
    }

private:
    uint32_t state;
};

// One cycle of a waveform built from harmonics, read with linear interpolation: the music has
// tens of millions of oscillator samples and a table keeps the generator fast.
class Wavetable {
public:
    explicit Wavetable(std::initializer_list<double> harmonicLevels)
    {
        for (size_t i = 0; i < table.size(); ++i) {
            const double phase = static_cast<double>(i) / size;
            double value = 0.0;
            int harmonic = 1;
            for (const double level : harmonicLevels)
                value += level * std::sin(twoPi * harmonic++ * phase);
            table[i] = value;
        }
        // A guard entry equal to the first lets at() interpolate from the last sample without a
        // wrap check.
        table[size] = table[0];
    }

    // `cycles` is the phase in whole cycles; only its fractional part matters.
    double at(double cycles) const
    {
        // Subtracting floor also handles negative phases; for example, 2.25 cycles lands at
        // position 1024.
        const double position = (cycles - std::floor(cycles)) * size;
        const auto index = static_cast<size_t>(position);
        const double fraction = position - static_cast<double>(index);
        return table[index] + (table[index + 1] - table[index]) * fraction;
    }

private:
    static constexpr size_t size = 4096;
    std::array<double, size + 1> table{};
};

// Raised-cosine ramp from 0 at t = 0 to 1 at t = length.
double smoothRamp(double t, double length)
{
    if (t >= length)
        return 1.0;
    // Half a cosine: 0 at t = 0, 0.5 halfway, and a zero slope at both ends, so envelopes do not
    // click.
    return 0.5 - 0.5 * std::cos(std::numbers::pi * t / length);
}

void normalize(std::vector<float>& samples, float peak)
{
    float loudest = 0.0f;
    for (const float s : samples)
        loudest = std::max(loudest, std::fabs(s));
    // A silent buffer is left as it is, which avoids dividing by zero.
    if (loudest == 0.0f)
        return;
    // Scales the buffer so its loudest sample has magnitude exactly `peak`.
    for (float& s : samples)
        s *= peak / loudest;
}

// --- Music -------------------------------------------------------------------------------

// A stereo buffer that wraps: a note or an echo running past the end continues at the start,
// which is what makes the loop join without a click.
class LoopBuffer {
public:
    explicit LoopBuffer(int frames) : left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames)) {}

    int frames() const { return static_cast<int>(left.size()); }

    void add(int frame, double value, double pan)
    {
        // The double modulo wraps both ways; with 100 frames, frame 105 lands on 5 and frame -3 on
        // 97.
        const auto index = static_cast<size_t>(((frame % frames()) + frames()) % frames());
        // The pan runs from -1 to 1 and only attenuates the far channel; pan 0.6 gives the left
        // channel 0.4 and the right 1.0 (1.6 capped to 1).
        left[index] += static_cast<float>(value * std::min(1.0, 1.0 - pan));
        right[index] += static_cast<float>(value * std::min(1.0, 1.0 + pan));
    }

    std::vector<float> interleaved() const
    {
        // Left and right alternate, the layout LAME's interleaved encoder reads.
        std::vector<float> out(left.size() * 2);
        for (size_t i = 0; i < left.size(); ++i) {
            out[2 * i] = left[i];
            out[2 * i + 1] = right[i];
        }
        return out;
    }

    std::vector<float> left;
    std::vector<float> right;
};

// MIDI note numbers: one bass root, four sustained pad notes and five arpeggio notes that the step
// pattern indexes.
struct Chord {
    int bass;
    std::array<int, 4> pad;
    std::array<int, 5> arpeggio;
};

// D major, four seconds per chord, 32 seconds in all: Dmaj9 Bm9 Gmaj7 Asus4 F#m7 Bm7 Em9 A7sus4,
// and the last chord leads back into the first.
constexpr std::array<Chord, 8> progression{{
    {38, {54, 57, 61, 64}, {62, 66, 69, 73, 76}},
    {35, {54, 57, 61, 62}, {59, 62, 66, 69, 73}},
    {43, {55, 59, 62, 66}, {62, 67, 71, 74, 78}},
    {45, {52, 57, 62, 64}, {64, 69, 71, 74, 76}},
    {42, {52, 57, 61, 64}, {61, 64, 66, 69, 73}},
    {35, {54, 57, 62, 66}, {62, 66, 69, 71, 74}},
    {40, {54, 55, 59, 62}, {59, 62, 66, 67, 71}},
    {45, {55, 57, 62, 64}, {64, 67, 69, 74, 76}},
}};

// Times are in seconds: a half-second beat, so each chord lasts 8 beats, or 4 seconds.
constexpr double beat = 0.5;
constexpr double eighth = beat / 2.0;
constexpr double chordLength = 8 * beat;

// Three voices at -7, 0 and +7 cents, panned left, centre and right. Each runs 1.5 s past the
// chord, so it overlaps the next one, and the last chord's tail wraps onto the loop's start.
void addPad(LoopBuffer& out, const Wavetable& wave, double start, int note)
{
    const double attack = 1.2;
    const double length = chordLength + 1.5;
    const double release = 1.8;
    const std::array<double, 3> detuneCents{-7.0, 0.0, 7.0};
    const std::array<double, 3> pans{-0.6, 0.0, 0.6};
    const int first = framesOf(start);
    const int count = framesOf(length);
    for (size_t voice = 0; voice < detuneCents.size(); ++voice) {
        // For example, +7 cents multiplies the frequency by 2^(7/1200) ≈ 1.004.
        const double frequency = noteFrequency(note) * std::pow(2.0, detuneCents[voice] / 1200.0);
        for (int i = 0; i < count; ++i) {
            const double t = i / rate;
            // Rises over the first 1.2 s and falls to zero over the last 1.8 s.
            const double envelope = smoothRamp(t, attack) * smoothRamp(length - t, release);
            out.add(first + i, 0.035 * envelope * wave.at(frequency * t), pans[voice]);
        }
    }
}

void addBass(LoopBuffer& out, const Wavetable& wave, double start, double length, int note)
{
    const double frequency = noteFrequency(note);
    const int first = framesOf(start);
    const int count = framesOf(length);
    for (int i = 0; i < count; ++i) {
        const double t = i / rate;
        // An 8 ms attack, then a decay from 1.0 towards 0.65 with a 0.15 s time constant, held
        // until a 60 ms release.
        const double envelope = smoothRamp(t, 0.008) * (0.65 + 0.35 * std::exp(-t / 0.15)) * smoothRamp(length - t, 0.06);
        out.add(first + i, 0.2 * envelope * wave.at(frequency * t), 0.0);
    }
}

// Bell-like pluck: a slightly inharmonic third partial gives the shimmer.
double pluck(double frequency, double t)
{
    // The fundamental sustains, while the second harmonic decays over 0.15 s and the 3.01 partial
    // over 0.08 s.
    return std::sin(twoPi * frequency * t) + 0.25 * std::sin(twoPi * 2.0 * frequency * t) * std::exp(-t / 0.15)
         + 0.08 * std::sin(twoPi * 3.01 * frequency * t) * std::exp(-t / 0.08);
}

// Writes into the dry pluck buffer, not the mix; addEcho brings it into the output later.
void addArpeggio(LoopBuffer& dry, double start, int note, double level, double pan)
{
    const double frequency = noteFrequency(note);
    const double length = 1.4;
    const int first = framesOf(start);
    const int count = framesOf(length);
    for (int i = 0; i < count; ++i) {
        const double t = i / rate;
        const double envelope = smoothRamp(t, 0.004) * std::exp(-t / 0.3) * smoothRamp(length - t, 0.2);
        dry.add(first + i, level * envelope * pluck(frequency, t), pan);
    }
}

void addKick(LoopBuffer& out, double start)
{
    const int first = framesOf(start);
    const int count = framesOf(0.4);
    double phase = 0.0;
    for (int i = 0; i < count; ++i) {
        const double t = i / rate;
        // The phase is accumulated because the frequency changes; it sweeps from 120 Hz at t = 0
        // down towards 45 Hz.
        phase += (45.0 + 75.0 * std::exp(-t / 0.04)) / rate;
        const double envelope = smoothRamp(t, 0.002) * std::exp(-t / 0.2) * smoothRamp(0.4 - t, 0.05);
        out.add(first + i, 0.32 * envelope * std::sin(twoPi * phase), 0.0);
    }
}

// Noise through a first difference (bright) or a one-pole low-pass (body), with a fast decay.
void addNoiseHit(LoopBuffer& out, Noise& noise, double start, double length, double decay, double level,
                 double pan, bool bright)
{
    const int first = framesOf(start);
    const int count = framesOf(length);
    double previous = 0.0;
    double smoothed = 0.0;
    for (int i = 0; i < count; ++i) {
        const double t = i / rate;
        const double white = noise.next();
        // A one-pole low-pass with coefficient 0.35.
        smoothed += 0.35 * (white - smoothed);
        // The difference of successive noise samples removes lows and leaves a hiss.
        const double colour = bright ? white - previous : smoothed;
        previous = white;
        const double envelope = smoothRamp(t, 0.001) * std::exp(-t / decay) * smoothRamp(length - t, 0.01);
        out.add(first + i, level * envelope * colour, pan);
    }
}

// Ping-pong echo of the plucks; taps reach back across the loop's start, like the notes do.
void addEcho(LoopBuffer& out, const LoopBuffer& dry)
{
    // The echo delay is three eighths, 0.375 s.
    const int delay = framesOf(3 * eighth);
    const int frames = dry.frames();
    double gain = 1.0;
    // Tap 0 is the dry signal itself at full gain; five echoes follow at 0.38, 0.144, 0.055 and so
    // on.
    for (int tap = 0; tap <= 5; ++tap) {
        // Odd taps swap the left and right channels, which makes the echo bounce.
        const bool swap = tap % 2 == 1;
        for (int i = 0; i < frames; ++i) {
            // Reads an earlier frame; taps that reach before frame 0 read from the end of the
            // loop.
            const auto from = static_cast<size_t>(((i - tap * delay) % frames + frames) % frames);
            const auto to = static_cast<size_t>(i);
            out.left[to] += static_cast<float>(gain * (swap ? dry.right[from] : dry.left[from]));
            out.right[to] += static_cast<float>(gain * (swap ? dry.left[from] : dry.right[from]));
        }
        gain *= 0.38;
    }
}

std::vector<float> makeMusic()
{
    // Eight 4-second chords give a 32-second loop.
    LoopBuffer out(framesOf(chordLength * progression.size()));
    LoopBuffer plucks(out.frames());
    const Wavetable padWave{1.0, 0.35, 0.15, 0.06};
    const Wavetable bassWave{1.0, 0.35, 0.12};
    Noise noise(0x5eed01u);

    // Sixteen eighths, one chord's worth, each picking one of the chord's five arpeggio notes.
    constexpr std::array<int, 16> pattern{0, 1, 2, 3, 4, 3, 2, 1, 0, 2, 4, 3, 1, 3, 4, 2};
    // Bass notes as (start, length) in eighths, with the fifth on the last one.
    constexpr std::array<std::array<int, 2>, 6> bassRhythm{{{0, 3}, {3, 3}, {6, 2}, {8, 3}, {11, 3}, {14, 2}}};

    for (size_t c = 0; c < progression.size(); ++c) {
        const Chord& chord = progression[c];
        const double chordStart = chordLength * static_cast<double>(c);
        for (const int note : chord.pad)
            addPad(out, padWave, chordStart, note);
        for (size_t b = 0; b < bassRhythm.size(); ++b) {
            // The last bass note is raised 7 semitones.
            const int note = chord.bass + (b + 1 == bassRhythm.size() ? 7 : 0);
            addBass(out, bassWave, chordStart + bassRhythm[b][0] * eighth, bassRhythm[b][1] * eighth, note);
        }
        for (size_t step = 0; step < pattern.size(); ++step) {
            // Every fourth step is accented, and the steps alternate left and right.
            const double level = step % 4 == 0 ? 0.11 : 0.075;
            const double pan = step % 2 == 0 ? -0.3 : 0.3;
            addArpeggio(plucks, chordStart + static_cast<double>(step) * eighth,
                        chord.arpeggio[static_cast<size_t>(pattern[step])], level, pan);
        }
        // The first chord of the loop breathes without kick and clap.
        const bool drums = c != 0;
        // Kicks fall on even beats and low noise hits on odd beats; the bright hit lands on every
        // off-beat eighth, even in the first chord.
        for (int b = 0; b < 8; ++b) {
            const double beatStart = chordStart + b * beat;
            if (drums && b % 2 == 0)
                addKick(out, beatStart);
            if (drums && b % 2 == 1)
                addNoiseHit(out, noise, beatStart, 0.25, 0.06, 0.12, -0.15, false);
            addNoiseHit(out, noise, beatStart + eighth, 0.1, 0.02, 0.05, 0.35, true);
        }
    }
    // The echo runs only after all plucks are placed, so the notes that wrapped are echoed too.
    addEcho(out, plucks);
    std::vector<float> samples = out.interleaved();
    // Below full scale: the encoder's ringing must not clip.
    normalize(samples, 0.89f);
    return samples;
}

// --- Effects -----------------------------------------------------------------------------

// The clash restarts on every frame while F is held, so about a dozen copies overlap: it is
// short, decays fast and sits well below full scale.
std::vector<float> makeClash()
{
    const double length = 0.2;
    // Mono: one sample per frame.
    std::vector<float> out(static_cast<size_t>(framesOf(length)));
    Noise noise(0xc1a5u);
    // Frequency and level pairs; none is a whole multiple of 620, which gives a metallic ring.
    constexpr std::array<std::array<double, 2>, 5> partials{{{620, 1.0}, {1470, 0.7}, {2310, 0.55}, {3390, 0.4}, {4870, 0.3}}};
    double smoothed = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        double metal = 0.0;
        for (const auto& [frequency, level] : partials)
            metal += level * std::sin(twoPi * frequency * t);
        smoothed += 0.5 * (noise.next() - smoothed);
        const double buzz = std::sin(twoPi * 110.0 * t) + 0.5 * std::sin(twoPi * 220.0 * t);
        // Three layers decaying at different rates: the metal over 35 ms, the noise burst over 12
        // ms and the 110 Hz buzz over 60 ms.
        const double value = metal * std::exp(-t / 0.035) + 2.0 * smoothed * std::exp(-t / 0.012)
                           + 0.6 * buzz * std::exp(-t / 0.06);
        out[i] = static_cast<float>(value * smoothRamp(t, 0.001) * smoothRamp(length - t, 0.02));
    }
    normalize(out, 0.3f);
    return out;
}

// Pick-up chime: a rising E major arpeggio of bell tones.
std::vector<float> makeEnergy()
{
    const double length = 0.9;
    std::vector<float> out(static_cast<size_t>(framesOf(length)));
    // Four notes, each starting 70 ms after the one before.
    constexpr std::array<int, 4> notes{88, 92, 95, 100};
    for (size_t n = 0; n < notes.size(); ++n) {
        const double onset = 0.07 * static_cast<double>(n);
        const double frequency = noteFrequency(notes[n]);
        // Each note runs from its onset frame to the end of the buffer, and t is measured from
        // that onset.
        for (size_t i = static_cast<size_t>(framesOf(onset)); i < out.size(); ++i) {
            const double t = static_cast<double>(i) / rate - onset;
            const double bell = std::sin(twoPi * frequency * t) + 0.4 * std::sin(twoPi * 2.76 * frequency * t) * std::exp(-t / 0.05);
            // The release ends every note at the buffer's end, since length - onset - t reaches 0
            // there.
            out[i] += static_cast<float>(bell * smoothRamp(t, 0.003) * std::exp(-t / 0.2) * smoothRamp(length - onset - t, 0.1));
        }
    }
    normalize(out, 0.5f);
    return out;
}

// A short upward sweep.
std::vector<float> makeJump()
{
    const double length = 0.3;
    std::vector<float> out(static_cast<size_t>(framesOf(length)));
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // An exponential sweep from 180 Hz to 520 Hz at t = length; integrating the frequency
        // keeps the phase continuous.
        phase += 180.0 * std::pow(520.0 / 180.0, t / length) / rate;
        const double tone = std::sin(twoPi * phase) + 0.3 * std::sin(3.0 * twoPi * phase);
        out[i] = static_cast<float>(tone * smoothRamp(t, 0.005) * smoothRamp(length - t, 0.15));
    }
    normalize(out, 0.45f);
    return out;
}

// Lightsaber ignition: a hiss and an upward whoosh over a hum whose pitch rises to settle at
// 95 Hz, beating against a second hum a little higher.
std::vector<float> makeTurnOn()
{
    const double length = 1.2;
    std::vector<float> out(static_cast<size_t>(framesOf(length)));
    const Wavetable hum{1.0, 0.5, 0.33, 0.25, 0.2, 0.16, 0.14, 0.12};
    Noise noise(0x5abeu);
    double humPhase = 0.0;
    double beatPhase = 0.0;
    double whooshPhase = 0.0;
    double previous = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // The hum starts at 40 Hz and approaches 95 Hz with a time constant of 80 ms.
        const double pitch = 95.0 - 55.0 * std::exp(-t / 0.08);
        humPhase += pitch / rate;
        // A second hum 1.5% higher beats against the first at about 1.4 Hz once the pitch settles.
        beatPhase += pitch * 1.015 / rate;
        // The whoosh rises from 300 Hz to 1400 Hz over the first 0.3 s and then holds.
        whooshPhase += (300.0 + 1100.0 * std::min(1.0, t / 0.3)) / rate;
        const double white = noise.next();
        const double hiss = (white - previous) * std::exp(-t / 0.05);
        previous = white;
        const double whoosh = std::sin(twoPi * whooshPhase) * std::exp(-t / 0.12);
        const double body = hum.at(humPhase) + 0.6 * hum.at(beatPhase);
        const double value = 0.5 * hiss + 0.5 * whoosh + 0.5 * body;
        out[i] = static_cast<float>(value * smoothRamp(t, 0.004) * smoothRamp(length - t, 0.45));
    }
    normalize(out, 0.5f);
    return out;
}

void writeOrExit(const std::filesystem::path& path, const std::vector<float>& samples, int channels, int kilobitsPerSecond)
{
    if (writeMp3(path.string(), samples, channels, kilobitsPerSecond))
        return;
    std::fprintf(stderr, "assetgen: cannot write %s\n", path.string().c_str());
    // Any failed file ends the process with status 1, so later files are never written.
    std::exit(1);
}

} // namespace

bool writeMp3(const std::string& path, const std::vector<float>& samples, int channels, int kilobitsPerSecond)
{
    lame_t encoder = lame_init();
    if (!encoder)
        return false;
    lame_set_in_samplerate(encoder, soundSampleRate);
    lame_set_out_samplerate(encoder, soundSampleRate);
    lame_set_num_channels(encoder, channels);
    // One channel is encoded as mono; anything else as joint stereo at a constant bitrate.
    lame_set_mode(encoder, channels == 1 ? MONO : JOINT_STEREO);
    lame_set_VBR(encoder, vbr_off);
    lame_set_brate(encoder, kilobitsPerSecond);
    lame_set_quality(encoder, 3);
    // The tag frame records encoder delay and padding; the loop point depends on it.
    lame_set_bWriteVbrTag(encoder, 1);
    if (lame_init_params(encoder) < 0) {
        lame_close(encoder);
        return false;
    }

    // Frames count per channel; stereo samples come in pairs.
    const int frames = static_cast<int>(samples.size() / static_cast<size_t>(channels));
    // Room for 1.25 times the sample count plus 14400 bytes.
    std::vector<unsigned char> mp3(samples.size() + samples.size() / 4 + 7200 * 2);
    const int bufferSize = static_cast<int>(mp3.size());
    int written = channels == 1
                ? lame_encode_buffer_ieee_float(encoder, samples.data(), samples.data(), frames, mp3.data(), bufferSize)
                : lame_encode_buffer_interleaved_ieee_float(encoder, samples.data(), frames, mp3.data(), bufferSize);
    if (written >= 0) {
        const int flushed = lame_encode_flush(encoder, mp3.data() + written, bufferSize - written);
        // The flush is appended after the encoded bytes; a negative result from either step is
        // kept as an error.
        written = flushed < 0 ? flushed : written + flushed;
    }
    // The encoder put an empty frame first; the finished tag replaces it.
    const size_t tagSize = written < 0 ? 0 : lame_get_lametag_frame(encoder, mp3.data(), mp3.size());
    lame_close(encoder);
    // Fails if encoding or flushing failed, if no tag was produced, or if the tag is larger than
    // the output.
    if (written < 0 || tagSize == 0 || tagSize > static_cast<size_t>(written))
        return false;

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    // Only the `written` bytes are saved, not the whole buffer.
    file.write(reinterpret_cast<const char*>(mp3.data()), written);
    return static_cast<bool>(file);
}

void writeSounds(const std::string& musicFolder)
{
    const std::filesystem::path folder(musicFolder);
    std::error_code error;
    // The error_code overload does not throw; if the folder cannot be made, the first write fails
    // and the process exits.
    std::filesystem::create_directories(folder, error);
    // Music is stereo at 160 kbps; each effect is mono at 96 kbps.
    writeOrExit(folder / "Background.mp3", makeMusic(), 2, 160);
    writeOrExit(folder / "LSClash.mp3", makeClash(), 1, 96);
    writeOrExit(folder / "Energy.mp3", makeEnergy(), 1, 96);
    writeOrExit(folder / "Jump.mp3", makeJump(), 1, 96);
    writeOrExit(folder / "LSTurnOn.mp3", makeTurnOn(), 1, 96);
}
