// Stands in for the sound library's file decoding (WAV and Ogg Vorbis), over
// libsndfile reading from memory.
#include "engine/platform/audio.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>

namespace Engine::platform {

namespace {

// Ten minutes at 48 kHz: more than any sound of the game, little enough
// that a file claiming more cannot make us hold gigabytes.
constexpr sf_count_t maxFrames = 48000 * 60 * 10;
constexpr sf_count_t chunkFrames = 4096;

struct sMemory {
    const unsigned char* data;
    sf_count_t size;
    sf_count_t position;
};

sf_count_t memoryLength(void* user)
{
    return static_cast<sMemory*>(user)->size;
}

sf_count_t memorySeek(sf_count_t offset, int whence, void* user)
{
    sMemory& m = *static_cast<sMemory*>(user);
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
    sMemory& m = *static_cast<sMemory*>(user);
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
    return static_cast<sMemory*>(user)->position;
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

struct sCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};

} // namespace

bool decodeSound(const void* data, std::size_t size, sDecodedSound& out, std::string& error)
{
    out = sDecodedSound();
    if (!data || !looksLikeWaveOrVorbis(static_cast<const unsigned char*>(data), size)) {
        error = "neither a WAV nor an Ogg Vorbis file by its header";
        return false;
    }
    sMemory memory{static_cast<const unsigned char*>(data), static_cast<sf_count_t>(size), 0};
    SF_VIRTUAL_IO io{memoryLength, memorySeek, memoryRead, memoryWrite, memoryTell};
    SF_INFO info{};
    std::unique_ptr<SNDFILE, sCloser> file(sf_open_virtual(&io, SFM_READ, &info, &memory));
    if (!file) {
        error = std::string("not a sound file that can be read: ") + sf_strerror(nullptr);
        return false;
    }
    if (!knownFormat(info.format)) {
        error = "neither WAV nor Ogg Vorbis";
        return false;
    }
    if (info.channels != 1 && info.channels != 2) {
        error = std::to_string(info.channels) + " channels; only mono and stereo play";
        return false;
    }
    if (info.samplerate < 1 || info.samplerate > 384000) {
        error = "sample rate " + std::to_string(info.samplerate) + " out of range";
        return false;
    }
    // Float samples beyond full scale are clipped, not wrapped round.
    sf_command(file.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);

    // Read in chunks until the data ends: the frame count in a header is a
    // claim, not a promise.
    sf_count_t frames = 0;
    std::vector<int16_t> chunk(static_cast<std::size_t>(chunkFrames * info.channels));
    for (;;) {
        const sf_count_t got = sf_readf_short(file.get(), chunk.data(), chunkFrames);
        if (got <= 0)
            break;
        frames += got;
        if (frames > maxFrames) {
            error = "longer than ten minutes";
            out = sDecodedSound();
            return false;
        }
        out.samples.insert(out.samples.end(), chunk.begin(), chunk.begin() + got * info.channels);
    }
    if (sf_error(file.get()) != SF_ERR_NO_ERROR) {
        error = std::string("damaged: ") + sf_strerror(file.get());
        out = sDecodedSound();
        return false;
    }
    if (frames == 0) {
        error = "holds no samples";
        return false;
    }
    out.frequency = info.samplerate;
    out.channels = info.channels;
    return true;
}

} // namespace Engine::platform
