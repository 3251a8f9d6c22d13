# The demo dungeons' floor plans, turned by floor-plan into each floor's map data in d200.bin:
# content/plans/T01/001.txt becomes "Dungeon/T01/Plan/001.lua" (stored as 001.lua.lcd), a chunk
# returning the floor's size, start and the map's cell-type and room arrays.
file(GLOB_RECURSE plans CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/plans/*.txt")
foreach(plan IN LISTS plans)
  file(RELATIVE_PATH relative "${CMAKE_CURRENT_SOURCE_DIR}/plans" "${plan}")
  get_filename_component(dungeon "${relative}" DIRECTORY)
  get_filename_component(floor "${relative}" NAME_WE)
  set(archive_path "Dungeon/${dungeon}/Plan/${floor}.lua")
  set(output "${CMAKE_BINARY_DIR}/generated/${archive_path}")
  get_filename_component(output_dir "${output}" DIRECTORY)
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${output_dir}"
    COMMAND floor-plan "${plan}" "${output}"
    DEPENDS floor-plan "${plan}"
    COMMENT "Turning the floor plan ${relative} into ${archive_path}"
    VERBATIM)
  tavrin_content_generated(ARCHIVE d200.bin PATH "${archive_path}" FILE "${output}" DEPENDS "${output}")
endforeach()
