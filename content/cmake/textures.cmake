# The textures every scene shares, drawn at build time by texture-gen, in d000.bin: the general
# window's two frames and its icon sheet, the condition sheet, the item hallucination picture
# and the record notice's popup window; the suggestion screen's picture and the title sheet
# with the title picture and the strip that screen animates; the result screen's meltdown
# background; the world map and the prologue's backdrop; the bank of mist that a misty floor's
# map effect draws. The ".tga" name holds a TGA file, the
# ".dds" name an uncompressed 32-bit DDS file, the others PNG.
set(texture_dir "${CMAKE_BINARY_DIR}/generated/Texture")
foreach(entry "frame|Common/Texture/GeneralWindow/Frame.png" "frame2|Common/Texture/GeneralWindow/Frame2.png"
              "icon|Common/Texture/GeneralWindow/Icon.png" "condition|Common/Texture/Condition.dds"
              "illusion|Common/Texture/Illusion/Item.tga" "popup|Common/Texture/PopupWindow.png"
              "suggestion|Menu/Logo/Suggestion.png" "title|Menu/Title/Title.png"
              "meltdown|Menu/Result/meltdown_back.png" "worldmap|Menu/WorldMap/WorldMap.png"
              "prologue|Menu/ADV/Prologue.png" "mist|Effect/Mist/Mist.png")
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 name)
  list(GET entry 1 archive_path)
  set(output "${texture_dir}/${archive_path}")
  get_filename_component(output_dir "${output}" DIRECTORY)
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${output_dir}"
    COMMAND texture-gen ${name} "${output}"
    DEPENDS texture-gen
    COMMENT "Drawing ${archive_path}"
    VERBATIM)
  tavrin_content_generated(ARCHIVE d000.bin PATH "${archive_path}" FILE "${output}" DEPENDS "${output}")
endforeach()
