# The game's bitmap fonts, rendered at build time by bmfont-gen from a Debian font package:
# Font/<name>/<name>.fnt with one page image each, in d000.bin. font_00 is the main text font,
# font_01 its larger "high font" variant, sfont_00 the small font. Each holds ASCII, kana,
# punctuation, full-width forms, the JIS level-1 kanji and every character of the game's
# scripts and of the program's own texts.
set(TAVRIN_FONT_FILE "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf"
    CACHE FILEPATH "TrueType font the game's bitmap fonts are rendered from")

set(text_dirs "${CMAKE_SOURCE_DIR}/content" "${CMAKE_SOURCE_DIR}/engine" "${CMAKE_SOURCE_DIR}/game"
              "${CMAKE_SOURCE_DIR}/app")
set(text_globs)
set(scan_args)
foreach(dir IN LISTS text_dirs)
  foreach(ext lua txt csv ini cpp h json xml)
    list(APPEND text_globs "${dir}/*.${ext}")
  endforeach()
  list(APPEND scan_args --scan "${dir}")
endforeach()
file(GLOB_RECURSE font_text_sources CONFIGURE_DEPENDS ${text_globs})

# name, em size in pixels, page size (every font fits on one page), rows left above the letters,
# line height (0: the face's own).
# Windows draw a list row's text 3 pixels above the row's 40-pixel highlight bar: the two main
# fonts (the list fonts) lower their letters, and their inline icons with them, to the bar's middle.
# The main fonts' lines are 36 pixels apart: the dungeon's message log sizes its window by the
# line height (4.4 lines for three, drawn from 25 pixels below the window's top plus a line), and
# with the face's own (30 for font_01, 25 for font_00) the third line's lowered letters lay on or
# next to the window's bottom rim.
foreach(font_spec "font_00;20;2048;12;36" "font_01;24;2048;10;36" "sfont_00;14;1024;0;0")
  list(GET font_spec 0 font_name)
  list(GET font_spec 1 font_size)
  list(GET font_spec 2 page_size)
  list(GET font_spec 3 line_top)
  list(GET font_spec 4 line_height)
  set(line_height_args)
  if(line_height GREATER 0)
    set(line_height_args --line-height ${line_height})
  endif()
  set(font_dir "${CMAKE_BINARY_DIR}/generated/Font/${font_name}")
  add_custom_command(
    OUTPUT "${font_dir}/${font_name}.fnt" "${font_dir}/${font_name}_0.png"
    COMMAND bmfont-gen --font "${TAVRIN_FONT_FILE}" --size ${font_size} --page-size ${page_size}
            --line-top ${line_top} ${line_height_args} --max-pages 1 --name ${font_name} --out "${font_dir}"
            --japanese ${scan_args}
    DEPENDS bmfont-gen "${TAVRIN_FONT_FILE}" ${font_text_sources}
    COMMENT "Rendering bitmap font ${font_name}"
    VERBATIM)
  tavrin_content_generated(ARCHIVE d000.bin PATH "Font/${font_name}/${font_name}.fnt"
                           FILE "${font_dir}/${font_name}.fnt" DEPENDS "${font_dir}/${font_name}.fnt")
  tavrin_content_generated(ARCHIVE d000.bin PATH "Font/${font_name}/${font_name}_0.png"
                           FILE "${font_dir}/${font_name}_0.png" DEPENDS "${font_dir}/${font_name}_0.png")
endforeach()
