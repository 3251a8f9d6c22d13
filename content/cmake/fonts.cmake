# The game's bitmap fonts, rendered at build time by bmfont-gen from a Debian font package:
# Font/<name>/<name>.fnt with one page image each, in d000.bin. font_00 is the main text font,
# font_01 its larger "high font" variant, sfont_00 the small font. Each holds ASCII, kana,
# punctuation, full-width forms, the JIS level-1 kanji and every character of the game's
# scripts and of the program's own texts.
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

# Each font's size, line top and line height come from the game's font definition
# (cmake/GameFonts.cmake), which the tests' pictures render from too; the main fonts' page is
# larger to hold the level-1 kanji.
foreach(font_name IN LISTS TAVRIN_GAME_FONTS)
  set(page_size 2048)
  if(font_name STREQUAL "sfont_00")
    set(page_size 1024)
  endif()
  set(font_dir "${CMAKE_BINARY_DIR}/generated/Font/${font_name}")
  tavrin_render_game_font(${font_name} OUT_DIR "${font_dir}" PAGE_SIZE ${page_size} ARGS --japanese ${scan_args}
                          DEPENDS ${font_text_sources})
  tavrin_content_generated(ARCHIVE d000.bin PATH "Font/${font_name}/${font_name}.fnt"
                           FILE "${font_dir}/${font_name}.fnt" DEPENDS "${font_dir}/${font_name}.fnt")
  tavrin_content_generated(ARCHIVE d000.bin PATH "Font/${font_name}/${font_name}_0.png"
                           FILE "${font_dir}/${font_name}_0.png" DEPENDS "${font_dir}/${font_name}_0.png")
endforeach()
