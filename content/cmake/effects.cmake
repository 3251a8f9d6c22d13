# The effect animations the conditions draw over an actor, drawn at build time by texture-gen as
# uncompressed 32-bit DDS files, in d100.bin: the guardian armour (52 steps) and the killing
# aura (60 steps), each a 1024-pixel sheet of 128-pixel cells. Layouts:
# tools/texture-gen/EffectPictures.h.
set(effect_dir "${CMAKE_BINARY_DIR}/generated/Effect")
foreach(entry "effect-armor|Effect/GlermArmor.dds" "effect-aura-killing|Effect/aura_killing.dds")
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 name)
  list(GET entry 1 archive_path)
  set(output "${effect_dir}/${archive_path}")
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
