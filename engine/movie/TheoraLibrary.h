#pragma once

#include <theora/theoradec.h>

#include <string>

namespace Theora {

// The Theora decoder library is loaded at run time, not linked: the system's build of it links
// a drawing library for its debugging output, and with it some twenty more (X11, fonts, ...)
// that would all be loaded at every start of the program, although the decoder never draws.
// The program starts the load on a thread of its own as the window's start-up pause begins, so
// it runs while the start-up waits; the first movie waits for it if it has not finished.
//
// The functions in Lib stand in for the library's own of the same names (called qualified, as
// Lib::th_decode_alloc, so the library's declarations never compete with them). When the library cannot be
// loaded (one line on stderr names it and says why) they decode nothing: the header and packet calls fail, a
// decoder cannot be made, and the initialisers and clears only reset their record.

inline constexpr const char* kTheoraLibraryName = "libtheoradec.so.1";

// Starts loading the library on a thread of its own, once.
void startLoadingTheoraLibrary();
// Waits for the load; false when the library could not be loaded.
bool theoraLibraryLoaded();
// Loads the library named `name`: false, with `error` naming it and the loader's reason, when it
// cannot be loaded or lacks a function the decoder calls. Used by the start.
bool loadTheoraLibrary(const char* name, std::string& error);

namespace Lib {
void th_info_init(th_info* info);
void th_info_clear(th_info* info);
void th_comment_init(th_comment* comment);
void th_comment_clear(th_comment* comment);
int th_decode_headerin(th_info* info, th_comment* comment, th_setup_info** setup, ogg_packet* packet);
th_dec_ctx* th_decode_alloc(const th_info* info, const th_setup_info* setup);
void th_setup_free(th_setup_info* setup);
void th_decode_free(th_dec_ctx* decoder);
int th_decode_packetin(th_dec_ctx* decoder, const ogg_packet* packet, ogg_int64_t* granule);
int th_decode_ycbcr_out(th_dec_ctx* decoder, th_ycbcr_buffer buffer);
double th_granule_time(void* decoder, ogg_int64_t granule);
} // namespace Lib

} // namespace Theora
