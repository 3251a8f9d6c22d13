# The loading screen's lettering, in d000.bin: bmfont-gen renders the dungeon names and the floor
# line ("地下", "階", the digits) into one page, Menu/Loading/Letters_0.png, and
# scripts/GlyphTable.cmake turns the font's description into "Script/Dungeon/LoadingGlyphs.lua"
# (d400.bin), the table of glyph rectangles that Script/Dungeon/Loading.lua draws from. The
# loading screen's script has only the Graphics and Game tables: pictures, no text drawing.
# Its message (a suspend point that could not be taken up) is smaller lettering of a page of its
# own, Menu/Loading/Message_0.png, with every character of the script, and its table
# "Script/Dungeon/LoadingMessageGlyphs.lua".
set(loading_dir "${CMAKE_BINARY_DIR}/generated/Loading")

# One page of lettering NAME_0.png at SIZE pixels, drawn from the characters that CHARACTERS
# (bmfont-gen's --text or --scan with its argument) gives, into d000.bin as Menu/Loading/, and
# its glyph table into d400.bin as Script/Dungeon/TABLE.lua.
function(loading_lettering name size table what)
  cmake_parse_arguments(PARSE_ARGV 4 arg "" "" "CHARACTERS;DEPENDS")
  set(page "${loading_dir}/${name}_0.png")
  set(font "${loading_dir}/${name}.fnt")
  set(glyphs "${loading_dir}/${table}.lua")
  set(table_script "${CMAKE_CURRENT_SOURCE_DIR}/cmake/scripts/GlyphTable.cmake")
  add_custom_command(
    OUTPUT "${page}" "${font}"
    COMMAND bmfont-gen --font "${TAVRIN_FONT_FILE}" --size ${size} --page-size 512 --max-pages 1 --name ${name}
            --out "${loading_dir}" ${arg_CHARACTERS}
    DEPENDS bmfont-gen ${arg_DEPENDS}
    COMMENT "Rendering the loading screen's ${what}"
    VERBATIM)
  add_custom_command(
    OUTPUT "${glyphs}"
    COMMAND "${CMAKE_COMMAND}" -DFONT=${font} -DPAGE=Menu/Loading/${name}_0.png -DOUTPUT=${glyphs}
            -P "${table_script}"
    DEPENDS "${font}" "${table_script}"
    COMMENT "Listing the glyphs of the loading screen's ${what}"
    VERBATIM)
  tavrin_content_generated(ARCHIVE d000.bin PATH "Menu/Loading/${name}_0.png" FILE "${page}" DEPENDS "${page}")
  tavrin_content_generated(ARCHIVE d400.bin PATH "Script/Dungeon/${table}.lua" FILE "${glyphs}"
                           DEPENDS "${glyphs}")
endfunction()

loading_lettering(Letters 40 LoadingGlyphs "lettering" CHARACTERS --text "灰の坑道地下階…")
set(loading_script "${CMAKE_CURRENT_SOURCE_DIR}/d400/Script/Dungeon/Loading.lua")
loading_lettering(Message 24 LoadingMessageGlyphs "message lettering" CHARACTERS --scan "${loading_script}"
                  DEPENDS "${loading_script}")
