/*
 * Turns an Ogg Vorbis entry into 16-bit PCM, with vorbisfile pulling the packed bytes through
 * callbacks on a stream reader. A successful open fixes the format and loop start and keeps the
 * reader; read and seek then work on m_file until close releases both. Before the library takes
 * its larger blocks of memory, the room is tried first, and a lack of it is reported once per
 * open. An end, an error or missing memory while reading all set the same end-of-stream flag,
 * which a successful seek clears.
 */
#include "engine/audio/vorbis/VorbisDecoder.h"

#include "engine/audio/vorbis/VorbisRoom.h"
#include "engine/system/Text.h"
#include "platform/Log.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string_view>

namespace Tavrin::AudioSystem::Vorbis {

namespace {

// The headers' code books take a few tens of kilobytes.
constexpr size_t kHeaderRoom = kRoomSlack + (size_t{1} << 20);

// Shared by every decoder, and atomic so that it can be replaced while another thread reads it. It
// is never null: setRoomAllocator puts malloc back when given null.
std::atomic<VorbisDecoder::RoomAllocator> g_roomAllocator{&std::malloc};

bool hasRoomFor(size_t bytes) {
    return Vorbis::hasRoomFor(bytes, g_roomAllocator.load());
}

} // namespace

void VorbisDecoder::setRoomAllocator(RoomAllocator allocate) {
    g_roomAllocator.store(allocate != nullptr ? allocate : &std::malloc);
}

VorbisDecoder::~VorbisDecoder() {
    close();
}

ov_callbacks VorbisDecoder::streamCallbacks() {
    // The reader is closed by `close`, never by vorbisfile: the close callback is empty.
    return {&VorbisDecoder::readCallback, &VorbisDecoder::seekCallback, nullptr,
            &VorbisDecoder::tellCallback};
}

size_t VorbisDecoder::readCallback(void* ptr, size_t size, size_t count, void* source) {
    auto* reader = static_cast<IO::StreamIO::ITavrinStreamReader*>(source);
    // The library asks with no buffer where it found no memory for one: nothing is read, as at
    // the stream's end.
    if (ptr == nullptr || size == 0 || count == 0) {
        return 0;
    }
    uint32_t position = 0;
    if (!reader->getPosition(position)) {
        return 0;
    }
    const uint32_t total = reader->getSize();
    const size_t left = total > position ? total - position : 0;
    // Only whole items are asked for, and never more than the entry still holds: with 10 bytes
    // left and items of 4, two items (8 bytes) are read.
    const size_t items = std::min(count, left / size);
    if (items == 0) {
        return 0;
    }
    const auto bytes = static_cast<uint32_t>(items * size);
    uint32_t got = 0;
    if (!reader->read(ptr, bytes, &got) || got != bytes) {
        return 0;
    }
    return items;
}

int VorbisDecoder::seekCallback(void* source, ogg_int64_t offset, int whence) {
    auto* reader = static_cast<IO::StreamIO::ITavrinStreamReader*>(source);
    // The reader's moves take 32-bit signed offsets, so a wider one is refused before the cast
    // could change its value.
    constexpr ogg_int64_t kMin = std::numeric_limits<int32_t>::min();
    constexpr ogg_int64_t kMax = std::numeric_limits<int32_t>::max();
    bool ok = false;
    switch (whence) {
    case SEEK_SET:
        ok = offset >= 0 && offset <= kMax && reader->setPosition(static_cast<int32_t>(offset));
        break;
    case SEEK_CUR:
        ok = offset >= kMin && offset <= kMax && reader->seek(static_cast<int32_t>(offset));
        break;
    case SEEK_END: {
        // The offset counts from the end and is normally negative: size 1000 with offset -58 goes
        // to 942.
        const ogg_int64_t target = static_cast<ogg_int64_t>(reader->getSize()) + offset;
        ok = target >= 0 && target <= kMax && reader->setPosition(static_cast<int32_t>(target));
        break;
    }
    default:
        break;
    }
    return ok ? 0 : -1;
}

long VorbisDecoder::tellCallback(void* source) {
    auto* reader = static_cast<IO::StreamIO::ITavrinStreamReader*>(source);
    uint32_t position = 0;
    if (!reader->getPosition(position)) {
        return -1;
    }
    return static_cast<long>(position);
}

double VorbisDecoder::loopStartFromComments(const vorbis_comment& comments) {
    constexpr std::string_view kKey = "LOOP_START";
    double loopStart = 0.0;
    for (int i = 0; i < comments.comments; ++i) {
        if (comments.user_comments[i] == nullptr || comments.comment_lengths[i] < 0 ||
            comments.comment_lengths[i] >= 256) {
            continue;
        }
        // The view is built from the stored length, so the text need not end with a zero and the
        // length limit above holds for it.
        const std::string_view text(comments.user_comments[i],
                                    static_cast<size_t>(comments.comment_lengths[i]));
        const size_t equals = text.find('=');
        if (equals == std::string_view::npos || text.substr(0, equals) != kKey) {
            continue;
        }
        // A decimal number of seconds, leading blanks and a sign allowed; text that is no
        // number leaves the value from before.
        std::string_view value = text.substr(equals + 1);
        // std::from_chars takes neither leading blanks nor a plus sign, so both are removed first:
        // " +1.5" is read as 1.5. It stops at the first character that does not fit, so "2.5s"
        // gives 2.5.
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) {
            value.remove_prefix(1);
        }
        if (!value.empty() && value.front() == '+') {
            value.remove_prefix(1);
        }
        double seconds = 0.0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
        (void)end;
        // std::from_chars also accepts "inf" and "nan", which are no usable loop point. There is
        // no break after a match, so a later valid comment replaces an earlier one.
        if (error == std::errc() && std::isfinite(seconds)) {
            loopStart = seconds;
        }
    }
    return loopStart;
}

bool VorbisDecoder::open(const std::u16string& name,
                         std::shared_ptr<IO::StreamIO::ITavrinStreamReader> reader) {
    if (m_open || !reader) {
        return false;
    }
    m_name = name; // for the line that says when no memory was found for it
    m_reportedNoMemory = false;
    if (!reader->open(name)) {
        return false;
    }
    if (!hasRoomFor(kHeaderRoom)) {
        reportNoMemory();
        reader->close();
        return false;
    }
    // With no close callback the library leaves the reader open when it fails, so each failure
    // from here on closes it. Resetting m_file lets the same decoder try another open.
    if (ov_open_callbacks(reader.get(), &m_file, nullptr, 0, streamCallbacks()) != 0) {
        reader->close();
        m_file = {};
        return false;
    }
    const vorbis_info* info = ov_info(&m_file, -1);
    if (info == nullptr || info->channels <= 0 || info->channels > 255 || info->rate <= 0) {
        ov_clear(&m_file);
        reader->close();
        m_file = {};
        return false;
    }
    const vorbis_comment* comments = ov_comment(&m_file, -1);
    m_loopStart = comments != nullptr ? loopStartFromComments(*comments) : 0.0;
    m_format = Platform::Audio::WaveFormat::pcm(static_cast<uint32_t>(info->rate),
                                                static_cast<uint16_t>(info->channels), 16);
    // The library already holds the raw pointer to this reader; moving the shared pointer does not
    // move the reader itself, and m_reader now keeps it alive until close.
    m_reader = std::move(reader);
    m_endOfStream = false;
    m_open = true;
    return true;
}

// One ov_read may give less than a step, so the loop goes on while a full step of room is left.
// With a capacity of 10000 and 6000 bytes decoded, 4000 remain and it stops; callers must
// therefore go by bytesRead, not capacity. If the stream ends on the first pass the result is
// still true, with 0 bytes, and the next call answers false.
bool VorbisDecoder::read(uint8_t* dest, uint32_t capacity, uint32_t, uint32_t* bytesRead) {
    if (!m_open || m_endOfStream || capacity < kReadStep || dest == nullptr) {
        return false;
    }
    uint32_t total = 0;
    for (;;) {
        if (!readyToDecode()) {
            m_endOfStream = true;
            break;
        }
        int section = 0;
        // The arguments 0, 2, 1 ask for little-endian, two-byte, signed samples, which must match
        // the 16-bit format set in open.
        const long got = ov_read(&m_file, reinterpret_cast<char*>(dest + total), static_cast<int>(kReadStep),
                                 0, 2, 1, &section);
        if (got <= 0) {
            // The end, a read error of the archive or a hole: the stream ends here.
            m_endOfStream = true;
            break;
        }
        total += static_cast<uint32_t>(got);
        if (capacity - total < kReadStep) {
            break;
        }
    }
    if (bytesRead != nullptr) {
        *bytesRead = total;
    }
    return true;
}

// Seeking can itself set the decoder up, so the room is tried before ov_time_seek. A failed seek
// leaves the end-of-stream flag as it was; a successful one lets read go on after the end, as a
// loop needs.
bool VorbisDecoder::seek(double seconds) {
    if (!m_open || !readyToDecode() || ov_time_seek(&m_file, seconds) != 0) {
        return false;
    }
    m_endOfStream = false;
    return true;
}

// From INITSET on, vorbisfile has its decoder set up and no further room is tried. Below that
// state the room needed is worked out from the current stream's info.
bool VorbisDecoder::readyToDecode() {
    if (m_file.ready_state >= INITSET) {
        return true;
    }
    vorbis_info* info = ov_info(&m_file, -1);
    if (info != nullptr && hasRoomFor(decoderSetUpRoom(*info))) {
        return true;
    }
    reportNoMemory();
    return false;
}

void VorbisDecoder::reportNoMemory() {
    if (m_reportedNoMemory) {
        return;
    }
    // Set before the message is built, so a failure there does not bring the report back; open
    // clears it for the next stream.
    m_reportedNoMemory = true;
    try {
        Platform::writeLog(Platform::LogCategory::Error,
                           "sound " + Utility::narrow(m_name) + ": no memory to decode it; it does not play");
    } catch (const std::bad_alloc&) {
        // Building the message takes memory too, so when that fails a fixed text goes out that
        // needs no string.
        std::fputs("sound: no memory to decode it; it does not play\n", stderr);
    }
}

void VorbisDecoder::close() {
    if (!m_open) {
        return;
    }
    // The library's state goes first, while the reader it points to still exists; the reader is
    // closed and released after it. Everything but the name and the report flag returns to its
    // starting value, so open can be called again.
    ov_clear(&m_file);
    m_file = {};
    m_reader->close();
    m_reader.reset();
    m_format = {};
    m_endOfStream = false;
    m_loopStart = 0.0;
    m_open = false;
}

} // namespace Tavrin::AudioSystem::Vorbis
