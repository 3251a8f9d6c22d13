# The game's bitmap fonts as one definition: the game's data and the tests' pictures render them
# from it, so a test picture sets its text with the sizes, line tops and line heights the player
# sees.
set(TAVRIN_FONT_FILE "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf"
    CACHE FILEPATH "TrueType font the game's bitmap fonts are rendered from")

# Each font: em size in pixels, rows left above the letters, line height (0: the face's own).
# font_00 is the main text font, font_01 its larger "high font" variant (the one the game's
# settings choose unless told otherwise), sfont_00 the small font.
# Windows draw a list row's text 3 pixels above the row's 40-pixel highlight bar: the two main
# fonts (the list fonts) lower their letters, and their inline icons with them, to the bar's middle.
# The main fonts' lines are 36 pixels apart: the dungeon's message log sizes its window by the
# line height (4.4 lines for three, drawn from 25 pixels below the window's top plus a line), and
# with the face's own (30 for font_01, 25 for font_00) the third line's lowered letters lay on or
# next to the window's bottom rim.
set(TAVRIN_GAME_FONT_font_00 20 12 36)
set(TAVRIN_GAME_FONT_font_01 24 10 36)
set(TAVRIN_GAME_FONT_sfont_00 14 0 0)
set(TAVRIN_GAME_FONTS font_00 font_01 sfont_00)

# tavrin_render_game_font(<font> OUT_DIR <dir> [NAME <name>] [PAGE_SIZE <pixels>] [ARGS <bmfont-gen
#                         options>...] [DEPENDS <files>...] [COMMENT <text>])
# Renders the game font <font> (font_00, font_01 or sfont_00) as <dir>/<name>.fnt and its one page
# <dir>/<name>_0.png (<name> defaults to <font>); ARGS names the characters (--scan, --text,
# --japanese), DEPENDS the files they are read from. Sets <name>_FONT_FILE in the caller's scope to
# the .fnt file, for a target to depend on.
function(tavrin_render_game_font font)
  cmake_parse_arguments(arg "" "OUT_DIR;NAME;PAGE_SIZE;COMMENT" "ARGS;DEPENDS" ${ARGN})
  if(NOT DEFINED TAVRIN_GAME_FONT_${font})
    message(FATAL_ERROR "tavrin_render_game_font: ${font} is none of the game's fonts (${TAVRIN_GAME_FONTS})")
  endif()
  if(NOT arg_OUT_DIR)
    message(FATAL_ERROR "tavrin_render_game_font: ${font} needs OUT_DIR")
  endif()
  set(name "${font}")
  if(arg_NAME)
    set(name "${arg_NAME}")
  endif()
  set(page_size 1024)
  if(arg_PAGE_SIZE)
    set(page_size "${arg_PAGE_SIZE}")
  endif()
  set(comment "Rendering the bitmap font ${name} (${font})")
  if(arg_COMMENT)
    set(comment "${arg_COMMENT}")
  endif()
  list(GET TAVRIN_GAME_FONT_${font} 0 size)
  list(GET TAVRIN_GAME_FONT_${font} 1 line_top)
  list(GET TAVRIN_GAME_FONT_${font} 2 line_height)
  set(line_height_args)
  if(line_height GREATER 0)
    set(line_height_args --line-height ${line_height})
  endif()
  add_custom_command(
    OUTPUT "${arg_OUT_DIR}/${name}.fnt" "${arg_OUT_DIR}/${name}_0.png"
    COMMAND bmfont-gen --font "${TAVRIN_FONT_FILE}" --size ${size} --line-top ${line_top} ${line_height_args}
            --page-size ${page_size} --max-pages 1 --name ${name} --out "${arg_OUT_DIR}" ${arg_ARGS}
    DEPENDS bmfont-gen "${TAVRIN_FONT_FILE}" ${arg_DEPENDS}
    COMMENT "${comment}"
    VERBATIM)
  set(${name}_FONT_FILE "${arg_OUT_DIR}/${name}.fnt" PARENT_SCOPE)
endfunction()
