# The game's movies, made at build time by movie-gen (our own short animations, Ogg Theora
# with Vorbis sound where they have any; the promotion has none, so that it opens on a machine
# without sound), all in d200.bin: the company logo and promotion shown at start-up, the play
# demo, and the title scene's background.
set(movie_dir "${CMAKE_BINARY_DIR}/generated/Movie")
foreach(entry "CorvaneLogo|logo" "Promotion|promotion" "PlayDemo|playdemo" "title|title")
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 name)
  list(GET entry 1 preset)
  set(output "${movie_dir}/${name}.ogv")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${movie_dir}"
    COMMAND movie-gen "${output}" ${preset}
    DEPENDS movie-gen
    COMMENT "Making Movie/${name}.ogv"
    VERBATIM)
  tavrin_content_generated(ARCHIVE d200.bin PATH "Movie/${name}.ogv" FILE "${output}" DEPENDS "${output}")
endforeach()
