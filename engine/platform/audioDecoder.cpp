// The decoding of sound files (WAV and Ogg Vorbis), over libsndfile reading
// from memory.
#include "engine/platform/audio.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>

namespace Engine::platform {

// The bytes a sound file is read from, and what closes it. cSoundStream's
// state holds both; as a member class of cSoundStream it is one class in
// the whole program, which a member whose type belongs to this file alone
// (its anonymous namespace) would break.
namespace detail {

struct sSoundBytes {
    const unsigned char* data;
    sf_count_t size;
    sf_count_t position;
};

struct sSoundFileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};

} // namespace detail

namespace {

// Ten minutes at 48 kHz: more than any sound of the game, little enough
// that a file claiming more cannot make us hold gigabytes.
constexpr sf_count_t maxFrames = 48000 * 60 * 10;
constexpr sf_count_t chunkFrames = 4096;

sf_count_t memoryLength(void* user)
{
    return static_cast<detail::sSoundBytes*>(user)->size;
}

sf_count_t memorySeek(sf_count_t offset, int whence, void* user)
{
    detail::sSoundBytes& m = *static_cast<detail::sSoundBytes*>(user);
    sf_count_t base = 0;
    if (whence == SEEK_CUR)
        base = m.position;
    else if (whence == SEEK_END)
        base = m.size;
    else if (whence != SEEK_SET)
        return -1;
    // Past either end is an error for the decoder to handle, not a place.
    if ((offset < 0 && -offset > base) || (offset > 0 && offset > m.size - base))
        return -1;
    m.position = base + offset;
    return m.position;
}

sf_count_t memoryRead(void* buffer, sf_count_t count, void* user)
{
    detail::sSoundBytes& m = *static_cast<detail::sSoundBytes*>(user);
    const sf_count_t n = std::clamp<sf_count_t>(m.size - m.position, 0, std::max<sf_count_t>(count, 0));
    if (n > 0)
        std::memcpy(buffer, m.data + m.position, static_cast<std::size_t>(n));
    m.position += n;
    return n;
}

sf_count_t memoryWrite(const void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t memoryTell(void* user)
{
    return static_cast<detail::sSoundBytes*>(user)->position;
}

bool knownFormat(int format)
{
    const int major = format & SF_FORMAT_TYPEMASK;
    if (major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX)
        return true;
    return major == SF_FORMAT_OGG && (format & SF_FORMAT_SUBMASK) == SF_FORMAT_VORBIS;
}

// libsndfile tries each parser it has (MP3, FLAC, Opus, AIFF and more)
// on whatever it is given until one takes it; the game plays only WAV and
// Ogg Vorbis, so only bytes that begin as one of them are handed over.
// WAV: a RIFF (or big-endian RIFX) form of type WAVE. Ogg Vorbis: the
// first page of a stream, whose first packet is the Vorbis identification
// header.
bool looksLikeWaveOrVorbis(const unsigned char* data, std::size_t size)
{
    if (size >= 12 && (std::memcmp(data, "RIFF", 4) == 0 || std::memcmp(data, "RIFX", 4) == 0)
        && std::memcmp(data + 8, "WAVE", 4) == 0)
        return true;
    constexpr std::size_t pageHeader = 27;
    constexpr unsigned char firstPage = 0x02;
    if (size < pageHeader || std::memcmp(data, "OggS", 4) != 0 || data[4] != 0 || (data[5] & firstPage) == 0)
        return false;
    const std::size_t packet = pageHeader + data[26];
    return size >= packet + 7 && std::memcmp(data + packet, "\x01vorbis", 7) == 0;
}

} // namespace

namespace {

using tSoundFile = std::unique_ptr<SNDFILE, detail::sSoundFileCloser>;

// Opens the bytes as a WAV or Ogg Vorbis file of one or two channels at a
// sane rate; null with the reason otherwise.
tSoundFile openSound(const void* data, std::size_t size, detail::sSoundBytes& memory, SF_INFO& info, std::string& error)
{
    if (!data || !looksLikeWaveOrVorbis(static_cast<const unsigned char*>(data), size)) {
        error = "neither a WAV nor an Ogg Vorbis file by its header";
        return nullptr;
    }
    memory = detail::sSoundBytes{static_cast<const unsigned char*>(data), static_cast<sf_count_t>(size), 0};
    SF_VIRTUAL_IO io{memoryLength, memorySeek, memoryRead, memoryWrite, memoryTell};
    info = SF_INFO{};
    tSoundFile file(sf_open_virtual(&io, SFM_READ, &info, &memory));
    if (!file) {
        error = std::string("not a sound file that can be read: ") + sf_strerror(nullptr);
        return nullptr;
    }
    if (!knownFormat(info.format)) {
        error = "neither WAV nor Ogg Vorbis";
        return nullptr;
    }
    if (info.channels != 1 && info.channels != 2) {
        error = std::to_string(info.channels) + " channels; only mono and stereo play";
        return nullptr;
    }
    if (info.samplerate < 1 || info.samplerate > 384000) {
        error = "sample rate " + std::to_string(info.samplerate) + " out of range";
        return nullptr;
    }
    // Float samples beyond full scale are clipped, not wrapped round.
    sf_command(file.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);
    return file;
}

// Reads the rest of the file in chunks, handing each to `take`, until the
// data ends: the frame count in a header is a claim, not a promise. The
// frames read, or 0 with the reason.
template <class tTake>
sf_count_t readAll(SNDFILE* file, int channels, std::string& error, tTake take)
{
    sf_count_t frames = 0;
    std::vector<int16_t> chunk(static_cast<std::size_t>(chunkFrames * channels));
    for (;;) {
        const sf_count_t got = sf_readf_short(file, chunk.data(), chunkFrames);
        if (got <= 0)
            break;
        frames += got;
        if (frames > maxFrames) {
            error = "longer than ten minutes";
            return 0;
        }
        take(chunk.data(), static_cast<std::size_t>(got * channels));
    }
    if (sf_error(file) != SF_ERR_NO_ERROR) {
        error = std::string("damaged: ") + sf_strerror(file);
        return 0;
    }
    if (frames == 0)
        error = "holds no samples";
    return frames;
}

} // namespace

bool decodeSound(const void* data, std::size_t size, sDecodedSound& out, std::string& error)
{
    out = sDecodedSound();
    detail::sSoundBytes memory{};
    SF_INFO info{};
    tSoundFile file = openSound(data, size, memory, info, error);
    if (!file)
        return false;
    const sf_count_t frames = readAll(file.get(), info.channels, error, [&](const int16_t* samples, std::size_t count) {
        out.samples.insert(out.samples.end(), samples, samples + count);
    });
    if (frames == 0) {
        out = sDecodedSound();
        return false;
    }
    out.frequency = info.samplerate;
    out.channels = info.channels;
    return true;
}

struct cSoundStream::sState {
    std::shared_ptr<const std::vector<unsigned char>> bytes;
    detail::sSoundBytes memory{};
    tSoundFile file;
};

cSoundStream::cSoundStream() : m_state(std::make_unique<sState>()) {}

cSoundStream::~cSoundStream() = default;

std::unique_ptr<cSoundStream> cSoundStream::open(std::shared_ptr<const std::vector<unsigned char>> bytes,
                                                 std::string& error)
{
    if (!bytes) {
        error = "no file";
        return nullptr;
    }
    std::unique_ptr<cSoundStream> stream(new cSoundStream());
    sState& state = *stream->m_state;
    state.bytes = std::move(bytes);
    SF_INFO info{};
    state.file = openSound(state.bytes->data(), state.bytes->size(), state.memory, info, error);
    if (!state.file)
        return nullptr;
    // Read through once, as decodeSound would, so that a damaged file fails
    // here rather than part-way through playing, and the length is what
    // the data holds.
    const sf_count_t frames = readAll(state.file.get(), info.channels, error, [](const int16_t*, std::size_t) {});
    if (frames == 0)
        return nullptr;
    if (sf_seek(state.file.get(), 0, SEEK_SET) != 0) {
        error = "its start cannot be found again";
        return nullptr;
    }
    stream->m_frequency = info.samplerate;
    stream->m_channels = info.channels;
    stream->m_frames = static_cast<int32_t>(frames);
    return stream;
}

std::size_t cSoundStream::read(int16_t* out, std::size_t frames)
{
    std::size_t done = 0;
    while (done < frames) {
        const sf_count_t got = sf_readf_short(m_state->file.get(), out + done * static_cast<std::size_t>(m_channels),
                                              static_cast<sf_count_t>(frames - done));
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

std::size_t decodedSizeClaim(const void* data, std::size_t size)
{
    detail::sSoundBytes memory{};
    SF_INFO info{};
    std::string error;
    if (!openSound(data, size, memory, info, error) || info.frames <= 0)
        return 0;
    return static_cast<std::size_t>(std::min<sf_count_t>(info.frames, maxFrames)) *
           static_cast<std::size_t>(info.channels) * sizeof(int16_t);
}

bool cSoundStream::seek(int32_t frame)
{
    return sf_seek(m_state->file.get(), std::clamp(frame, 0, m_frames), SEEK_SET) >= 0;
}

} // namespace Engine::platform

namespace Engine::platform {

int32_t iSoundDevice::loadFile(std::shared_ptr<const std::vector<unsigned char>> bytes, std::string& error)
{
    sDecodedSound sound;
    if (!bytes || !decodeSound(bytes->data(), bytes->size(), sound, error))
        return soundErrorBadSample;
    const int32_t sample = loadSample(sound);
    if (sample < 0)
        error = "the sound device refuses it";
    return sample;
}

} // namespace Engine::platform
