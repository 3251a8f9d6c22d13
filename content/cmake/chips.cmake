# The dungeon's pictures, drawn at build time by chip-gen, in d100.bin: the demo tile set T01
# (floor, edge-layout wall and animated water at cell size 96, a glow for the additive layer),
# the minimap symbols and the darkness picture. Layouts: tools/chip-gen/ChipPictures.h. The
# ".tga" picture is written as TGA.
set(chip_dir "${CMAKE_BINARY_DIR}/generated/Chip")
foreach(entry "floor|Map/Chip/T01/Floor.png" "wall|Map/Chip/T01/Wall.png" "water|Map/Chip/T01/Water.png"
              "water-01|Map/Chip/T01/Water_01.png" "water-02|Map/Chip/T01/Water_02.png"
              "glow|Map/Chip/T01/Glow.png" "minimap|Dungeon/MapChip/MiniMap.png" "shadow|Dungeon/shadow.tga")
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 name)
  list(GET entry 1 archive_path)
  set(output "${chip_dir}/${archive_path}")
  get_filename_component(output_dir "${output}" DIRECTORY)
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${output_dir}"
    COMMAND chip-gen ${name} "${output}"
    DEPENDS chip-gen
    COMMENT "Drawing ${archive_path}"
    VERBATIM)
  tavrin_content_generated(ARCHIVE d100.bin PATH "${archive_path}" FILE "${output}" DEPENDS "${output}")
endforeach()
