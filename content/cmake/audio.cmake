# The game's own sounds, synthesized at build time by sound-gen, all in d100.bin: the system
# sounds SE/SystemSE/se000..se004.wav and jingles SE/Jingle/jg000..jg006.wav (canonical
# 44-byte-header PCM WAV), and the looping music BGM/bgm000..bgm002.ogg (Ogg Vorbis whose
# LOOP_START comment names where it continues after its end): bgm000 the dungeon, bgm001 a
# shop, bgm002 a monster house.
set(sound_dir "${CMAKE_BINARY_DIR}/generated/Sound")
set(sound_entries)
foreach(index 0 1 2 3 4)
  list(APPEND sound_entries "se00${index}|SE/SystemSE/se00${index}.wav")
endforeach()
foreach(index 0 1 2 3 4 5 6)
  list(APPEND sound_entries "jg00${index}|SE/Jingle/jg00${index}.wav")
endforeach()
foreach(index 0 1 2)
  list(APPEND sound_entries "bgm00${index}|BGM/bgm00${index}.ogg")
endforeach()

foreach(entry IN LISTS sound_entries)
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 preset)
  list(GET entry 1 archive_path)
  set(output "${sound_dir}/${archive_path}")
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
