# The demo actors' sprite sheets, drawn at build time by texture-gen, in d100.bin beside the
# actors' scripts of d400.bin. Layout of the sheets: tools/texture-gen/ActorSheets.h.
set(sprite_dir "${CMAKE_BINARY_DIR}/generated/Sprite")
foreach(entry "actor-player|Actor/Player/PLYR/Body.png" "actor-moss|Actor/Enemy/MOSS/MOSS01/Body.png"
              "actor-lollop|Actor/Enemy/LOLP/LOLP01/Body.png")
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 name)
  list(GET entry 1 archive_path)
  set(output "${sprite_dir}/${archive_path}")
  get_filename_component(output_dir "${output}" DIRECTORY)
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${output_dir}"
    COMMAND texture-gen ${name} "${output}"
    DEPENDS texture-gen
    COMMENT "Drawing ${archive_path}"
    VERBATIM)
  tavrin_content_generated(ARCHIVE d100.bin PATH "${archive_path}" FILE "${output}" DEPENDS "${output}")
endforeach()
