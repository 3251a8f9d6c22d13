#pragma once

// The sound library allocates without a check of its own while it reads a stream's headers (its
// code books) and sets its decoder up (tables, transforms and buffers): a failed allocation there
// crashes inside it. Its callers ask for the room each step needs, and more, and give it back
// just before the step.
#include <vorbis/codec.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>

namespace Tavrin::AudioSystem::Vorbis {

// Beyond what a step takes itself: the memory manager grows its heap in steps of a mebibyte where
// it cannot extend it in place.
inline constexpr size_t kRoomSlack = size_t{2} << 20;

// The memory one sound packet needs at most: its samples of the long block in every channel and,
// for the residue's partition words, up to twice as much again, with room to spare for the floors.
inline size_t decoderStoreSize(vorbis_info& info) {
    const size_t block = static_cast<size_t>(std::max(vorbis_info_blocksize(&info, 1), 64));
    const size_t channels = static_cast<size_t>(std::max(info.channels, 1));
    return channels * block * (sizeof(float) + 2 * sizeof(void*)) + 64 * 1024;
}

// More than the decoder's set-up takes: its code books' decoding tables, two transforms and a
// buffer of the long block for each channel, and the lookups of its floors and residues, all of a
// size that the stream's block sizes and channels bound.
inline size_t decoderSetUpRoom(vorbis_info& info) {
    return 4 * decoderStoreSize(info) + kRoomSlack;
}

// Whether `bytes` can be had now: asked for from `allocate` and given back at once.
inline bool hasRoomFor(size_t bytes, void* (*allocate)(size_t)) {
    void* room = allocate(bytes);
    if (room == nullptr) {
        return false;
    }
    std::free(room);
    return true;
}

} // namespace Tavrin::AudioSystem::Vorbis
