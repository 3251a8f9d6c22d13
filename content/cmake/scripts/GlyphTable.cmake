# cmake -DFONT=<binary .fnt> -DPAGE=<archive path of its page> -DOUTPUT=<.lua> -P GlyphTable.cmake
# Writes a Lua chunk returning the font's line height, its page's path and, for every glyph, its
# rectangle on the page, its offsets and its advance, keyed by the character's code point.
file(READ "${FONT}" hex HEX)
string(LENGTH "${hex}" hex_length)
string(SUBSTRING "${hex}" 0 8 magic)
if(NOT magic STREQUAL "424d4603")
  message(FATAL_ERROR "GlyphTable: ${FONT} is no binary font description")
endif()

# Little-endian unsigned value of `bytes` bytes at byte offset `at`.
function(read_le out at bytes)
  set(value 0)
  set(shift 0)
  math(EXPR last "${bytes} - 1")
  foreach(i RANGE 0 ${last})
    math(EXPR position "(${at} + ${i}) * 2")
    string(SUBSTRING "${hex}" ${position} 2 byte)
    math(EXPR value "${value} + (0x${byte} << ${shift})")
    math(EXPR shift "${shift} + 8")
  endforeach()
  set(${out} ${value} PARENT_SCOPE)
endfunction()

function(signed16 out value)
  if(value GREATER 32767)
    math(EXPR value "${value} - 65536")
  endif()
  set(${out} ${value} PARENT_SCOPE)
endfunction()

math(EXPR total "${hex_length} / 2")
set(at 4)
set(line_height 0)
set(glyphs "")
while(at LESS total)
  read_le(type ${at} 1)
  math(EXPR size_at "${at} + 1")
  read_le(size ${size_at} 4)
  math(EXPR data "${at} + 5")
  if(type EQUAL 2)
    read_le(line_height ${data} 2)
  elseif(type EQUAL 4)
    math(EXPR count "${size} / 20")
    math(EXPR last "${count} - 1")
    foreach(i RANGE 0 ${last})
      math(EXPR record "${data} + ${i} * 20")
      read_le(id ${record} 4)
      set(fields "")
      foreach(field_offset 4 6 8 10 12 14 16)
        math(EXPR field_at "${record} + ${field_offset}")
        read_le(field ${field_at} 2)
        signed16(field ${field})
        list(APPEND fields ${field})
      endforeach()
      # One short line a glyph: the loading screen's script and its tables share a chunk buffer
      # of 16 KiB, and a table in the usual layout of spaces takes nearly twice the bytes.
      list(JOIN fields "," joined)
      string(APPEND glyphs "[${id}]={${joined}},\n")
    endforeach()
  endif()
  math(EXPR at "${data} + ${size}")
endwhile()
if(glyphs STREQUAL "")
  message(FATAL_ERROR "GlyphTable: ${FONT} lists no glyphs")
endif()

file(WRITE "${OUTPUT}"
  "-- The loading screen's glyphs, made at build time from the font description: edit\n"
  "-- content/cmake/loading.cmake, not this file. Each glyph: x, y, width, height on the page,\n"
  "-- x offset, y offset, advance.\n"
  "return {\n"
  "    page = \"${PAGE}\",\n"
  "    lineHeight = ${line_height},\n"
  "    glyphs = {\n"
  "${glyphs}"
  "    },\n"
  "}\n")
