/*
 * Encodes pictures and optional sound, both supplied by callbacks, into one Ogg byte stream held
 * in memory, and can write it to a file. The order of pages matters: the first header of each
 * stream comes first, then the remaining headers, then the data. After that each picture is
 * converted to planes and encoded, and the sound is brought up to the end of that picture, which
 * keeps the two streams close together in time. Failures after the encoder is allocated clear a
 * flag rather than return, so that the cleanup at the end always runs.
 */
#include "tools/movie-gen/MovieWriter.h"

#include <ogg/ogg.h>
#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace Tavrin::Tools {

// White, 0xFFFFFF, gives Y 235 and U and V 128; pure red, 0xFF0000, gives 82, 90 and 240. The
// chroma weights add up to zero, so every grey lands on 128.
void rgbToYuv(uint32_t rgb, uint8_t& y, uint8_t& u, uint8_t& v) {
    const double r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    auto clamp = [](double value) { return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L)); };
    y = clamp(16 + 0.257 * r + 0.504 * g + 0.098 * b);
    u = clamp(128 - 0.148 * r - 0.291 * g + 0.439 * b);
    v = clamp(128 + 0.439 * r - 0.368 * g - 0.071 * b);
}

namespace {

// A page's header and body are separate buffers that belong to the stream, so both are copied out
// before the stream is used again.
void appendPage(const ogg_page& page, std::vector<uint8_t>& out) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// Forces out everything queued, even as a part-filled page. It is used where a page must end:
// after headers and at the end of the movie.
void flushAll(ogg_stream_state& stream, std::vector<uint8_t>& out) {
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) > 0) {
        appendPage(page, out);
    }
}

// Takes only the pages libogg considers full enough and leaves the rest queued, which avoids a
// small page for every picture.
void pageOutAll(ogg_stream_state& stream, std::vector<uint8_t>& out) {
    ogg_page page;
    while (ogg_stream_pageout(&stream, &page) > 0) {
        appendPage(page, out);
    }
}

// Stores the message if the caller wants one and returns false, so a failure can be written as
// `return fail(...)` or `ok = fail(...)`.
struct Fail {
    std::string* error;
    bool operator()(const char* message) const {
        if (error) {
            *error = message;
        }
        return false;
    }
};

// Turns samples from the description's callback into Vorbis packets on an Ogg stream. Call init
// first, then secondaryHeaders, then encodeUntil with growing limits.
class VorbisEncoder {
public:
    // Queues only the identification header; the comment and code book headers are kept for
    // secondaryHeaders, because the video's first page and this one must both precede them.
    bool init(const MovieDescription& description, ogg_stream_state& stream) {
        vorbis_info_init(&m_info);
        // On refusal the info is cleared here and m_ready stays false, so the destructor does not
        // touch state that was never set up.
        if (vorbis_encode_init_vbr(&m_info, description.channels, description.sampleRate, 0.2f) != 0) {
            vorbis_info_clear(&m_info);
            return false;
        }
        m_ready = true;
        vorbis_comment_init(&m_comment);
        vorbis_analysis_init(&m_dsp, &m_info);
        vorbis_block_init(&m_dsp, &m_block);
        ogg_packet header, comment, code;
        vorbis_analysis_headerout(&m_dsp, &m_comment, &header, &comment, &code);
        ogg_stream_packetin(&stream, &header);
        // These packets point to memory owned by the library, so their bytes are copied to last
        // until they are queued.
        m_comment1 = copy(comment);
        m_code = copy(code);
        return true;
    }
    void secondaryHeaders(ogg_stream_state& stream) {
        ogg_stream_packetin(&stream, &m_comment1.packet);
        ogg_stream_packetin(&stream, &m_code.packet);
    }
    // Encodes sample frames [m_written, until) and queues the packets.
    void encodeUntil(const MovieDescription& description, int64_t until, ogg_stream_state& stream,
                     bool last) {
        while (m_written < until) {
            // Feeds at most 1024 sample frames at a time: a stretch of 1470 goes in as 1024 and
            // then 446.
            const int chunk = static_cast<int>(std::min<int64_t>(1024, until - m_written));
            float** buffer = vorbis_analysis_buffer(&m_dsp, chunk);
            for (int c = 0; c < description.channels; ++c) {
                for (int i = 0; i < chunk; ++i) {
                    buffer[c][i] = description.sample ? description.sample(c, m_written + i) : 0.0f;
                }
            }
            vorbis_analysis_wrote(&m_dsp, chunk);
            m_written += chunk;
            drain(stream);
        }
        if (last) {
            // Writing zero samples tells libvorbis that the sound has ended; the drain after it
            // collects the final packets, the last one marked as the end of the stream.
            vorbis_analysis_wrote(&m_dsp, 0);
            drain(stream);
        }
    }
    double time(int rate) const { return static_cast<double>(m_written) / rate; }
    ~VorbisEncoder() {
        // Clears in the reverse order of setup, as the block depends on the DSP state and that on
        // the info.
        if (m_ready) {
            vorbis_block_clear(&m_block);
            vorbis_dsp_clear(&m_dsp);
            vorbis_comment_clear(&m_comment);
            vorbis_info_clear(&m_info);
        }
    }

private:
    // The packet's pointer leads into `bytes`. Moving keeps it valid because the vector hands over
    // its buffer; a plain copy would still point to the source's buffer.
    struct OwnedPacket {
        ogg_packet packet{};
        std::vector<unsigned char> bytes;
    };
    static OwnedPacket copy(const ogg_packet& packet) {
        OwnedPacket owned;
        owned.packet = packet;
        owned.bytes.assign(packet.packet, packet.packet + packet.bytes);
        owned.packet.packet = owned.bytes.data();
        return owned;
    }
    // Each finished block goes through the bitrate manager, which then yields the packets; that is
    // why vorbis_analysis gets no packet to fill.
    void drain(ogg_stream_state& stream) {
        while (vorbis_analysis_blockout(&m_dsp, &m_block) == 1) {
            vorbis_analysis(&m_block, nullptr);
            vorbis_bitrate_addblock(&m_block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&m_dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
            }
        }
    }

    bool m_ready = false;
    vorbis_info m_info{};
    vorbis_comment m_comment{};
    vorbis_dsp_state m_dsp{};
    vorbis_block m_block{};
    OwnedPacket m_comment1, m_code;
    // Sample frames fed so far, counted once for all channels; also the index of the next one to
    // ask for.
    int64_t m_written = 0;
};

} // namespace

bool writeMovie(const MovieDescription& description, std::vector<uint8_t>& out, std::string* error) {
    Fail fail{error};
    if (description.width <= 0 || description.height <= 0 || description.fps <= 0 ||
        description.frames <= 0 || description.quality < 0 || description.quality > 63 ||
        !description.pixel) {
        return fail("bad movie size, rate, length, quality or picture");
    }
    // A rejected description leaves `out` untouched. A failure later on can leave it holding part
    // of a movie.
    out.clear();
    th_info info;
    th_info_init(&info);
    // Theora codes whole blocks of 16 x 16, so the frame is rounded up while the picture size
    // keeps the real one: 400 x 300 is coded as 400 x 304 and shown as 400 x 300.
    info.frame_width = static_cast<uint32_t>((description.width + 15) & ~15);
    info.frame_height = static_cast<uint32_t>((description.height + 15) & ~15);
    info.pic_width = static_cast<uint32_t>(description.width);
    info.pic_height = static_cast<uint32_t>(description.height);
    info.pic_x = 0;
    info.pic_y = 0;
    info.fps_numerator = static_cast<uint32_t>(description.fps);
    info.fps_denominator = 1;
    info.aspect_numerator = 1;
    info.aspect_denominator = 1;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.pixel_fmt = TH_PF_420;
    info.quality = description.quality;
    // Allows up to 2^6 = 64 frames from one keyframe to the next.
    info.keyframe_granule_shift = 6;
    th_enc_ctx* encoder = th_encode_alloc(&info);
    th_info_clear(&info);
    if (encoder == nullptr) {
        return fail("the Theora encoder refused the picture format");
    }

    ogg_stream_state video, audio;
    // The two serial numbers must differ, as a reader uses them to tell which stream a page
    // belongs to.
    ogg_stream_init(&video, 0x7A1E0001);
    ogg_stream_init(&audio, 0x7A1E0002);
    VorbisEncoder vorbis;
    bool ok = true;

    th_comment comment;
    th_comment_init(&comment);
    ogg_packet packet;
    // The first header packet goes alone on the beginning-of-stream page.
    if (th_encode_flushheader(encoder, &comment, &packet) <= 0) {
        ok = fail("the Theora encoder gave no header");
    } else {
        ogg_stream_packetin(&video, &packet);
        flushAll(video, out);
    }
    if (ok && description.audio) {
        if (!vorbis.init(description, audio)) {
            ok = fail("the Vorbis encoder refused the sound format");
        } else {
            // Written before the remaining video headers, because Ogg wants the first page of
            // every stream ahead of all other pages.
            flushAll(audio, out);
        }
    }
    if (ok) {
        while (th_encode_flushheader(encoder, &comment, &packet) > 0) {
            ogg_stream_packetin(&video, &packet);
        }
        // Flushed so that the first picture's data starts on a new page after the headers.
        flushAll(video, out);
        if (description.audio) {
            vorbis.secondaryHeaders(audio);
            flushAll(audio, out);
        }
    }
    th_comment_clear(&comment);

    const int fw = (description.width + 15) & ~15, fh = (description.height + 15) & ~15;
    // The chroma planes have half the width and height: for a 400 x 304 frame, 121,600 bytes of Y
    // and 30,400 each of U and V.
    std::vector<uint8_t> yPlane(static_cast<size_t>(fw * fh)), uPlane(static_cast<size_t>(fw * fh / 4)),
        vPlane(static_cast<size_t>(fw * fh / 4));
    for (int frame = 0; ok && frame < description.frames; ++frame) {
        // Y 16 with U and V 128 is black. It stays in the padding right of and below the picture,
        // which the loops do not reach.
        std::fill(yPlane.begin(), yPlane.end(), 16);
        std::fill(uPlane.begin(), uPlane.end(), 128);
        std::fill(vPlane.begin(), vPlane.end(), 128);
        for (int y = 0; y < description.height; ++y) {
            for (int x = 0; x < description.width; ++x) {
                uint8_t yy, uu, vv;
                rgbToYuv(description.pixel(frame, x, y), yy, uu, vv);
                yPlane[static_cast<size_t>(y * fw + x)] = yy;
                // One chroma sample serves four pixels and is taken from the upper left one, not
                // averaged. In a frame 400 wide, pixel (6, 4) goes to index 2 * 200 + 3 = 403.
                if ((x & 1) == 0 && (y & 1) == 0) {
                    uPlane[static_cast<size_t>((y / 2) * (fw / 2) + x / 2)] = uu;
                    vPlane[static_cast<size_t>((y / 2) * (fw / 2) + x / 2)] = vv;
                }
            }
        }
        th_ycbcr_buffer buffer;
        buffer[0] = {fw, fh, fw, yPlane.data()};
        buffer[1] = {fw / 2, fh / 2, fw / 2, uPlane.data()};
        buffer[2] = {fw / 2, fh / 2, fw / 2, vPlane.data()};
        if (th_encode_ycbcr_in(encoder, buffer) != 0) {
            ok = fail("the Theora encoder refused a frame");
            break;
        }
        const bool last = frame + 1 == description.frames;
        while (th_encode_packetout(encoder, last ? 1 : 0, &packet) > 0) {
            ogg_stream_packetin(&video, &packet);
        }
        if (description.audio) {
            // Counted from the start of the movie rather than added up per picture, so rounding
            // does not build up. At 8000 Hz and 30 pictures a second the limits are 266, 533 and
            // 800.
            const int64_t until = static_cast<int64_t>(frame + 1) * description.sampleRate / description.fps;
            vorbis.encodeUntil(description, until, audio, last);
            pageOutAll(audio, out);
        }
        pageOutAll(video, out);
    }
    // Writes what the page-outs left queued. Without sound the audio stream holds no packets and
    // adds no page.
    if (ok) {
        flushAll(audio, out);
        flushAll(video, out);
    }
    ogg_stream_clear(&video);
    ogg_stream_clear(&audio);
    th_encode_free(encoder);
    return ok;
}

// The movie is encoded completely before the file is opened, so a failed encoding does not
// truncate an existing file.
bool writeMovieFile(const MovieDescription& description, const std::string& path, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!writeMovie(description, bytes, error)) {
        return false;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    // A file that could not be opened fails here too, so one test covers both cases.
    if (!file.write(reinterpret_cast<const char*>(bytes.data()),
                    static_cast<std::streamsize>(bytes.size()))) {
        if (error) {
            *error = "cannot write " + path;
        }
        return false;
    }
    return true;
}

} // namespace Tavrin::Tools
