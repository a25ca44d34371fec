# The browser build (emcc): the card as one web page, larkcard.html, and the
# tool that fills a card page with a card's files, built for node so that
# the page can be made here. Included by the top-level CMakeLists.txt in
# place of the desktop build.
set(LARK_WEB_DIR ${PROJECT_SOURCE_DIR}/platform/web)

add_library(lark_warnings INTERFACE)
target_compile_options(lark_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
  -Wno-sign-conversion)
if(LARK_WERROR)
  target_compile_options(lark_warnings INTERFACE -Werror)
endif()

# The platform core as the desktop builds it, but for the two parts that
# need a library the browser build lacks: the sound generator (a silent one
# until our own core is in) and the PNG writer of the simulated machine's
# screenshots.
file(GLOB LARK_PLATFORM_CORE CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/platform/*.cpp)
list(REMOVE_ITEM LARK_PLATFORM_CORE ${PROJECT_SOURCE_DIR}/platform/fm_synth.cpp
  ${PROJECT_SOURCE_DIR}/platform/png_writer.cpp)
add_library(larkplatform STATIC ${LARK_PLATFORM_CORE} ${LARK_WEB_DIR}/silent_synth.cpp
  ${LARK_WEB_DIR}/no_png_writer.cpp)
target_include_directories(larkplatform PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_definitions(larkplatform PRIVATE LARK_DATA_DIR="" LARK_SOURCE_ASSETS="")
target_link_libraries(larkplatform PUBLIC lark_warnings)
add_subdirectory(cli)
add_subdirectory(card)
add_subdirectory(music)

# The page without card files: larkcard on the web backend, its script, the
# wasm and the audio worklet in one file. No threads: a page opened from
# disk cannot start them.
add_executable(larkpage ${PROJECT_SOURCE_DIR}/apps/larkcard.cpp
  ${PROJECT_SOURCE_DIR}/apps/card_main.cpp ${LARK_WEB_DIR}/web_backend.cpp
  ${LARK_WEB_DIR}/web_start.cpp)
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
  ${PROJECT_SOURCE_DIR}/tools/pack/card_page.cpp)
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

# The page's tests in headless Chromium (tests/web, after `npm ci` there),
# against the desktop programs of the dev build.
enable_testing()
set(LARK_DEV_BUILD ${PROJECT_SOURCE_DIR}/build/dev CACHE PATH
  "The dev build whose programs the page's tests compare it with")
add_test(NAME web.page COMMAND ${NODE_JS_EXECUTABLE} --test ${PROJECT_SOURCE_DIR}/tests/web/page_tests.js)
set_tests_properties(web.page PROPERTIES LABELS web TIMEOUT 600 ENVIRONMENT
  "LARK_PAGE=${CMAKE_BINARY_DIR}/larkcard.html;LARK_DEV=${LARK_DEV_BUILD};LARK_ASSETS=${PROJECT_SOURCE_DIR}/assets")
