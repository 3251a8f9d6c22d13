# The developer scenes' files (debug room, test scenes): their pictures, drawn by texture-gen
# into d000.bin, and their sounds, synthesized by sound-gen into d100.bin. The sprite test's
# ".bmp" holds PNG bytes; the game tells picture formats apart by their bytes.
set(developer_dir "${CMAKE_BINARY_DIR}/generated/Developer")
foreach(entry "adv-test00|ADV/test00.png" "adv-test01|ADV/test01.png" "walker|sample/tomla.png"
              "walker-dark|sample/tomla_d.png" "test-card|sample/256x256.bmp")
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 name)
  list(GET entry 1 archive_path)
  set(output "${developer_dir}/${archive_path}")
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

# The audio test's jingle and streamed music.
foreach(entry "jg000|SE/jg000.wav" "bgm000|BGM/test2.ogg")
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 preset)
  list(GET entry 1 archive_path)
  set(output "${developer_dir}/${archive_path}")
  get_filename_component(output_dir "${output}" DIRECTORY)
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${output_dir}"
    COMMAND sound-gen ${preset} "${output}"
    DEPENDS sound-gen
    COMMENT "Synthesizing ${archive_path}"
    VERBATIM)
  tavrin_content_generated(ARCHIVE d100.bin PATH "${archive_path}" FILE "${output}" DEPENDS "${output}")
endforeach()

# The script test's sample, stored under the very name the scene asks for ("../sample/...");
# the game finds entries by their whole name, so it reaches nothing outside the archives.
tavrin_content_generated(ARCHIVE d400.bin PATH "../sample/PellowLib.lua"
                         FILE "${CMAKE_CURRENT_SOURCE_DIR}/developer/sample/PellowLib.lua" NAMED)
