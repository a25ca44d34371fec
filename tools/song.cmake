# The card's music: the score compiler makesong, the module dump s3mdump, and
# song-assets, which remakes assets/adlib.s3m and assets/effects.s3m from the
# scores in assets/src.
add_library(larksong STATIC
  ${CMAKE_CURRENT_LIST_DIR}/s3m_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/score.cpp
  ${CMAKE_CURRENT_LIST_DIR}/song_playback.cpp)
target_include_directories(larksong PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(larksong PUBLIC lark_warnings)

add_executable(makesong ${CMAKE_CURRENT_LIST_DIR}/makesong.cpp)
target_link_libraries(makesong PRIVATE larksong)

add_executable(s3mdump ${CMAKE_CURRENT_LIST_DIR}/s3mdump.cpp)
target_link_libraries(s3mdump PRIVATE larksong)

set(LARK_SONG_SRC ${PROJECT_SOURCE_DIR}/assets/src)
add_custom_target(song-assets
  COMMAND makesong ${LARK_SONG_SRC}/effects.score ${PROJECT_SOURCE_DIR}/assets/effects.s3m
  COMMAND makesong ${LARK_SONG_SRC}/song.score ${PROJECT_SOURCE_DIR}/assets/adlib.s3m
  DEPENDS makesong ${LARK_SONG_SRC}/effects.score ${LARK_SONG_SRC}/song.score
  COMMENT "Compiling the song and the sound-effects bank"
  VERBATIM)

# The test binary is made later in the tree; link the song library into it
# once the whole tree has been read. The song's pitch test runs larkplay.
function(larkSongLinkTests)
  if(TARGET larktests)
    target_link_libraries(larktests PRIVATE larksong)
    if(TARGET larkplay)
      target_compile_definitions(larktests PRIVATE LARK_LARKPLAY="$<TARGET_FILE:larkplay>")
      add_dependencies(larktests larkplay)
    endif()
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL larkSongLinkTests)
