# The loading screen's lettering, in d000.bin: bmfont-gen renders the dungeon names and the floor
# line ("地下", "階", the digits) into one page, Menu/Loading/Letters_0.png, and
# scripts/GlyphTable.cmake turns the font's description into "Script/Dungeon/LoadingGlyphs.lua"
# (d400.bin), the table of glyph rectangles that Script/Dungeon/Loading.lua draws from. The
# loading screen's script has only the Graphics and Game tables: pictures, no text drawing.
# Its message (a suspend point that could not be taken up) is smaller lettering of a page of its
# own, Menu/Loading/Message_0.png, with every character of the script, and its table
# "Script/Dungeon/LoadingMessageGlyphs.lua".
set(loading_dir "${CMAKE_BINARY_DIR}/generated/Loading")
set(loading_page "${loading_dir}/Letters_0.png")
set(loading_glyphs "${loading_dir}/LoadingGlyphs.lua")
add_custom_command(
  OUTPUT "${loading_page}" "${loading_dir}/Letters.fnt"
  COMMAND bmfont-gen --font "${TAVRIN_FONT_FILE}" --size 40 --page-size 512 --max-pages 1 --name Letters
          --out "${loading_dir}" --text "灰の坑道地下階…"
  DEPENDS bmfont-gen
  COMMENT "Rendering the loading screen's lettering"
  VERBATIM)
add_custom_command(
  OUTPUT "${loading_glyphs}"
  COMMAND "${CMAKE_COMMAND}" -DFONT=${loading_dir}/Letters.fnt -DPAGE=Menu/Loading/Letters_0.png
          -DOUTPUT=${loading_glyphs} -P "${CMAKE_CURRENT_SOURCE_DIR}/cmake/scripts/GlyphTable.cmake"
  DEPENDS "${loading_dir}/Letters.fnt" "${CMAKE_CURRENT_SOURCE_DIR}/cmake/scripts/GlyphTable.cmake"
  COMMENT "Listing the loading screen's glyphs"
  VERBATIM)
tavrin_content_generated(ARCHIVE d000.bin PATH "Menu/Loading/Letters_0.png" FILE "${loading_page}"
                         DEPENDS "${loading_page}")
tavrin_content_generated(ARCHIVE d400.bin PATH "Script/Dungeon/LoadingGlyphs.lua" FILE "${loading_glyphs}"
                         DEPENDS "${loading_glyphs}")

set(loading_script "${CMAKE_CURRENT_SOURCE_DIR}/d400/Script/Dungeon/Loading.lua")
set(loading_message_page "${loading_dir}/Message_0.png")
set(loading_message_glyphs "${loading_dir}/LoadingMessageGlyphs.lua")
add_custom_command(
  OUTPUT "${loading_message_page}" "${loading_dir}/Message.fnt"
  COMMAND bmfont-gen --font "${TAVRIN_FONT_FILE}" --size 24 --page-size 512 --max-pages 1 --name Message
          --out "${loading_dir}" --scan "${loading_script}"
  DEPENDS bmfont-gen "${loading_script}"
  COMMENT "Rendering the loading screen's message lettering"
  VERBATIM)
add_custom_command(
  OUTPUT "${loading_message_glyphs}"
  COMMAND "${CMAKE_COMMAND}" -DFONT=${loading_dir}/Message.fnt -DPAGE=Menu/Loading/Message_0.png
          -DOUTPUT=${loading_message_glyphs} -P "${CMAKE_CURRENT_SOURCE_DIR}/cmake/scripts/GlyphTable.cmake"
  DEPENDS "${loading_dir}/Message.fnt" "${CMAKE_CURRENT_SOURCE_DIR}/cmake/scripts/GlyphTable.cmake"
  COMMENT "Listing the loading screen's message glyphs"
  VERBATIM)
tavrin_content_generated(ARCHIVE d000.bin PATH "Menu/Loading/Message_0.png" FILE "${loading_message_page}"
                         DEPENDS "${loading_message_page}")
tavrin_content_generated(ARCHIVE d400.bin PATH "Script/Dungeon/LoadingMessageGlyphs.lua"
                         FILE "${loading_message_glyphs}" DEPENDS "${loading_message_glyphs}")
