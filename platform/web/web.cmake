# The browser build (emcc): the card as one web page, larkcard.html, and the
# tool that fills a card page with a card's files, built for node so that
# the page can be made here. Included by the top-level CMakeLists.txt in
# place of the desktop build.
set(LARK_WEB_DIR ${PROJECT_SOURCE_DIR}/platform/web)

add_library(lark_warnings INTERFACE)
target_compile_options(lark_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
  -Wno-sign-conversion -Wno-missing-field-initializers)
if(LARK_WERROR)
  target_compile_options(lark_warnings INTERFACE -Werror)
endif()

# The platform core as the desktop builds it, with our own YM3812 core, but
# for the PNG writer of the simulated machine's screenshots: the browser
# build has no PNG library.
file(GLOB LARK_PLATFORM_CORE CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/platform/*.cpp
  ${PROJECT_SOURCE_DIR}/platform/pc/*.cpp ${PROJECT_SOURCE_DIR}/platform/sim/*.cpp
  ${PROJECT_SOURCE_DIR}/platform/sound/*.cpp)
list(REMOVE_ITEM LARK_PLATFORM_CORE ${PROJECT_SOURCE_DIR}/platform/sim/png_writer.cpp)
# Composing and the bidirectional layout are the page's own (the browser
# composes; the lines come laid out), and so are the glyphs beyond Terminus:
# the page has only those of its greeting, the node programs all of them.
set(LARK_FULL_GLYPHS ${PROJECT_SOURCE_DIR}/platform/pc/unifont16.cpp
  ${PROJECT_SOURCE_DIR}/platform/pc/unifont_glyphs.cpp ${PROJECT_SOURCE_DIR}/platform/pc/native_glyphs.cpp)
list(REMOVE_ITEM LARK_PLATFORM_CORE ${LARK_FULL_GLYPHS} ${PROJECT_SOURCE_DIR}/platform/pc/text_native.cpp)
list(APPEND LARK_PLATFORM_CORE ${LARK_WEB_DIR}/page_text.cpp)
add_subdirectory(ym3812)
add_subdirectory(cli)
add_subdirectory(platform/io)
add_library(larkplatform STATIC ${LARK_PLATFORM_CORE} ${LARK_WEB_DIR}/no_png_writer.cpp)
target_include_directories(larkplatform PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_definitions(larkplatform PRIVATE LARK_DATA_DIR="" LARK_SOURCE_ASSETS="")
target_link_libraries(larkplatform PUBLIC lark_warnings larkio PRIVATE larkcli larkym3812)
add_subdirectory(card)
add_subdirectory(music)

# The page without card files: larkcard on the web backend, its script, the
# wasm and the audio worklet in one file. No threads: a page opened from
# disk cannot start them.
add_executable(larkpage ${PROJECT_SOURCE_DIR}/apps/larkcard_page.cpp
  ${PROJECT_SOURCE_DIR}/apps/card_sound.cpp ${PROJECT_SOURCE_DIR}/apps/song_file.cpp
  ${PROJECT_SOURCE_DIR}/apps/card_main.cpp ${PROJECT_SOURCE_DIR}/apps/card_options.cpp
  ${LARK_WEB_DIR}/web_backend.cpp ${LARK_WEB_DIR}/page_glyphs.cpp)
target_link_libraries(larkpage PRIVATE larkcardlib larkmusic larkplatform larkcli)
set_target_properties(larkpage PROPERTIES OUTPUT_NAME larkcard-template SUFFIX .html
  LINK_DEPENDS "${LARK_WEB_DIR}/page.html;${LARK_WEB_DIR}/page_library.js")
target_link_options(larkpage PRIVATE
  -sASYNCIFY "-sASYNCIFY_IMPORTS=['pageSleep']" -sSINGLE_FILE=1 -sMINIFY_HTML=0
  -sENVIRONMENT=web -sFILESYSTEM=0 -sTOTAL_STACK=262144 -sINITIAL_MEMORY=16777216
  "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free']"
  "-sEXPORTED_RUNTIME_METHODS=['allocateUTF8']"
  --js-library ${LARK_WEB_DIR}/page_library.js --shell-file ${LARK_WEB_DIR}/page.html)

# larkpack for node, with the host's files.
add_executable(larkpack-node ${PROJECT_SOURCE_DIR}/tools/pack/larkpack.cpp
  ${PROJECT_SOURCE_DIR}/tools/pack/card_page.cpp ${PROJECT_SOURCE_DIR}/tools/pack/greeting_page.cpp
  ${LARK_FULL_GLYPHS})
target_include_directories(larkpack-node PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(larkpack-node PRIVATE LARK_WEB_PAGE="${CMAKE_BINARY_DIR}/larkcard.html")
target_link_libraries(larkpack-node PRIVATE larkcardlib larkplatform larkcli)
set_target_properties(larkpack-node PROPERTIES OUTPUT_NAME larkpack SUFFIX .js)
target_link_options(larkpack-node PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node -sSINGLE_FILE=1
  -sEXIT_RUNTIME=1)

# The card's own page: the template with the bundled card files.
set(LARK_CARD_FILES image.pal screenh.dat screenl.dat adlib.s3m effects.s3m)
list(TRANSFORM LARK_CARD_FILES PREPEND ${PROJECT_SOURCE_DIR}/assets/)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/larkcard.html
  COMMAND ${NODE_JS_EXECUTABLE} $<TARGET_FILE:larkpack-node> ${PROJECT_SOURCE_DIR}/assets
          -o ${CMAKE_BINARY_DIR}/larkcard.html --template $<TARGET_FILE:larkpage>
  DEPENDS larkpack-node larkpage ${LARK_CARD_FILES}
  COMMENT "Packing the card into larkcard.html")
add_custom_target(larkcard-page ALL DEPENDS ${CMAKE_BINARY_DIR}/larkcard.html)
install(FILES ${CMAKE_BINARY_DIR}/larkcard.html DESTINATION ${CMAKE_INSTALL_DATADIR}/larkcard)

# The page's tests in headless Chromium and Firefox (tests/web, after `npm ci` there),
# against the desktop programs of the dev build.
enable_testing()
set(LARK_DEV_BUILD ${PROJECT_SOURCE_DIR}/build/dev CACHE PATH
  "The dev build whose programs the page's tests compare it with")
foreach(browser chromium firefox)
  add_test(NAME web.page.${browser}
    COMMAND ${NODE_JS_EXECUTABLE} --test ${PROJECT_SOURCE_DIR}/tests/web/page_tests.js)
  set_tests_properties(web.page.${browser} PROPERTIES LABELS web TIMEOUT 600 ENVIRONMENT
    "LARK_BROWSER=${browser};LARK_PAGE=${CMAKE_BINARY_DIR}/larkcard.html;LARK_DEV=${LARK_DEV_BUILD};LARK_ASSETS=${PROJECT_SOURCE_DIR}/assets")
endforeach()

include(${PROJECT_SOURCE_DIR}/tools/maker/maker.cmake)

# The engine's and the card's unit tests compiled to wasm and run by node,
# so that the browser build cannot drift from the desktop one. Those that
# start programs (or fork, as the death tests do) are left out. The libraries are built again with
# exceptions, which the tests' fault handlers throw (the page's own code has
# none: an exception's unwinding would cross the page's yields).
set(LARK_GTEST_DIR /usr/src/googletest/googletest)
if(EXISTS ${LARK_GTEST_DIR}/src/gtest-all.cc)
  add_library(larkgtest STATIC ${LARK_GTEST_DIR}/src/gtest-all.cc
    ${LARK_GTEST_DIR}/src/gtest_main.cc)
  target_include_directories(larkgtest SYSTEM PUBLIC ${LARK_GTEST_DIR}/include ${LARK_GTEST_DIR})
  target_compile_options(larkgtest PUBLIC -fexceptions)
  target_link_options(larkgtest PUBLIC -fexceptions)

  file(GLOB LARK_CARD_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/card/*.cpp)
  file(GLOB LARK_MUSIC_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/music/*.cpp)
  set(LARK_WASM_TESTS card_animation card_run greeting_file trace_window platform_display
    platform_backend fm_ports fm_synth ym3812_tables wav_writer music_clock music_effects music_engine
    music_fm music_loader music_pattern music_sequencer music_voice)
  list(TRANSFORM LARK_WASM_TESTS PREPEND ${PROJECT_SOURCE_DIR}/tests/)
  list(TRANSFORM LARK_WASM_TESTS APPEND _tests.cpp)
  set(LARK_TEST_SUPPORT card_fixture music_fixture program_run s3m_builder song_rows)
  list(TRANSFORM LARK_TEST_SUPPORT PREPEND ${PROJECT_SOURCE_DIR}/tests/support/)
  list(TRANSFORM LARK_TEST_SUPPORT APPEND .cpp)
  add_executable(larktests-wasm ${LARK_WASM_TESTS} ${LARK_TEST_SUPPORT} ${LARK_CARD_SOURCES}
    ${LARK_MUSIC_SOURCES} ${LARK_PLATFORM_CORE} ${PROJECT_SOURCE_DIR}/cli/command_line.cpp
    ${PROJECT_SOURCE_DIR}/apps/card_options.cpp ${PROJECT_SOURCE_DIR}/ym3812/ym3812.cpp
    ${PROJECT_SOURCE_DIR}/ym3812/ym3812_ports.cpp ${PROJECT_SOURCE_DIR}/fuzz/fuzz_entries.cpp
    ${LARK_WEB_DIR}/no_png_writer.cpp ${LARK_FULL_GLYPHS})
  target_include_directories(larktests-wasm PRIVATE ${PROJECT_SOURCE_DIR}
    ${PROJECT_SOURCE_DIR}/tests ${PROJECT_BINARY_DIR}/generated)
  target_compile_definitions(larktests-wasm PRIVATE LARK_DATA_DIR="" LARK_SOURCE_ASSETS=""
    LARK_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data" LARK_ASSETS="${PROJECT_SOURCE_DIR}/assets"
    LARK_FUZZ_DIR="${PROJECT_SOURCE_DIR}/fuzz" LARK_BIN_DIR="" LARK_GOLDEN_DIR="${PROJECT_SOURCE_DIR}/tests/golden")
  target_link_libraries(larktests-wasm PRIVATE larkgtest lark_warnings larkio)
  # clang's warning on a string split over two lines of one array element
  set_source_files_properties(${PROJECT_SOURCE_DIR}/tests/greeting_file_tests.cpp
    PROPERTIES COMPILE_OPTIONS -Wno-string-concatenation)
  set_target_properties(larktests-wasm PROPERTIES OUTPUT_NAME larktests SUFFIX .js)
  target_link_options(larktests-wasm PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node -sSINGLE_FILE=1
    -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=1048576)
  # Left out: the greeting test that runs larkmute, the start-up test that
  # reads stderr back (node's stderr cannot be redirected from within), and
  # the synthesiser's test on two threads (the browser build has none).
  string(JOIN : LARK_WASM_LEFT_OUT GreetingFile.ABadFileEndsTheCardBeforeTheGraphicsMode
    StartUp.BackendErrorLinesNameTheProgramBeingStarted
    FmSynth.WritingAndRenderingOnTwoThreadsGivesTheSameSound)
  add_test(NAME web.unit COMMAND ${NODE_JS_EXECUTABLE} $<TARGET_FILE:larktests-wasm>
    --gtest_filter=-${LARK_WASM_LEFT_OUT})
  set_tests_properties(web.unit PROPERTIES LABELS web TIMEOUT 300)
endif()
