/*
 * Builds complete WAV and Ogg Vorbis files in memory and writes byte vectors to disk. The WAV path
 * packs 16-bit samples into bytes and then puts a header before them; the Ogg path feeds the
 * samples to libvorbis in chunks and gathers the pages that libogg makes. An empty vector from the
 * Ogg path means failure, whereas a WAV has at least its header.
 */
#include "tools/sound-gen/SoundFiles.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>

namespace Tavrin::Tools::SoundGen {

namespace {

// Least significant byte first, as RIFF needs, whatever the byte order of the machine: 44100
// (0xAC44) becomes 44 AC 00 00.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}

void put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// The array of five takes a four-letter literal with its terminating zero, which is not written; a
// literal of another length does not compile.
void putTag(std::vector<uint8_t>& out, const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(tag[i]));
    }
}

void appendPage(std::vector<uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

} // namespace

std::vector<uint8_t> makeWav(const std::vector<uint8_t>& pcm, uint32_t rate, uint16_t channels,
                             uint16_t bits) {
    std::vector<uint8_t> out;
    const auto size = static_cast<uint32_t>(pcm.size());
    // Bytes per frame: 16-bit stereo gives 2 * 2 = 4, so 44100 Hz makes a byte rate of 176400.
    const auto block = static_cast<uint16_t>(bits / 8 * channels);
    putTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field: 44 header bytes less 8, plus the data.
    put32(out, 36 + size);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);
    put16(out, channels);
    put32(out, rate);
    put32(out, block * rate);
    put16(out, block);
    put16(out, bits);
    putTag(out, "data");
    put32(out, size);
    out.insert(out.end(), pcm.begin(), pcm.end());
    return out;
}

std::vector<uint8_t> makeWav(const std::vector<int16_t>& samples, uint32_t rate, uint16_t channels) {
    std::vector<uint8_t> pcm;
    pcm.reserve(samples.size() * 2);
    for (int16_t s : samples) {
        put16(pcm, static_cast<uint16_t>(s));
    }
    return makeWav(pcm, rate, channels, 16);
}

std::vector<uint8_t> makeOggVorbis(const std::vector<int16_t>& samples, uint32_t rate, uint16_t channels,
                                   const std::vector<std::string>& comments, float quality) {
    std::vector<uint8_t> out;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, static_cast<long>(rate), quality) != 0) {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    for (const auto& text : comments) {
        vorbis_comment_add(&comment, text.c_str());
    }
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // A fixed serial number keeps generated files identical from build to build.
    ogg_stream_init(&stream, 0x54767231);

    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    // Flushing forces the headers out now, because Vorbis requires the audio to start on a fresh
    // page.
    while (ogg_stream_flush(&stream, &page) != 0) {
        appendPage(out, page);
    }

    const size_t frames = samples.size() / channels;
    const size_t chunk = 4096;
    size_t done = 0;
    bool eos = false;
    while (!eos) {
        const size_t n = std::min(chunk, frames - done);
        if (n == 0) {
            // Writing zero frames tells libvorbis that the input has ended, so that it releases
            // its last blocks.
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i) {
                for (uint16_t c = 0; c < channels; ++c) {
                    // Interleaved samples become one float array per channel; dividing by 32768
                    // maps -32768 to exactly -1.
                    buffer[c][i] = static_cast<float>(samples[(done + i) * channels + c]) / 32768.0f;
                }
            }
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            done += n;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    appendPage(out, page);
                    if (ogg_page_eos(&page)) {
                        eos = true;
                    }
                }
            }
        }
        if (n == 0 && !eos) {
            // Nothing more to analyse: whatever is left is the last page.
            while (ogg_stream_flush(&stream, &page) != 0) {
                appendPage(out, page);
            }
            eos = true;
        }
    }

    // The block and the analysis state are cleared before the vorbis_info they were set up from.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose is called first so that the file is closed even after a short write; it can also
    // report that buffered data failed to go out.
    return std::fclose(file) == 0 && ok;
}

} // namespace Tavrin::Tools::SoundGen
