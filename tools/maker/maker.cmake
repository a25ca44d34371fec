# The card maker, maker.html, beside larkcard.html: one page that makes a
# card from a photo. Its wasm is larkconvert's conversion, the card's
# greeting and song checks and larkpack's page; the page carries it, the
# card page without files, the songs, and the zip writer and video muxer
# from npm (tools/maker/package.json, installed by tools/install-deps web).
set(LARK_MAKER_DIR ${PROJECT_SOURCE_DIR}/tools/maker)
set(LARK_CONVERT_DIR ${PROJECT_SOURCE_DIR}/tools/convert)

add_executable(larkmaker ${LARK_MAKER_DIR}/maker_calls.cpp ${LARK_MAKER_DIR}/no_picture_files.cpp
  ${LARK_CONVERT_DIR}/card_files.cpp ${LARK_CONVERT_DIR}/resample.cpp
  ${LARK_CONVERT_DIR}/quantise.cpp ${LARK_CONVERT_DIR}/convert.cpp
  ${PROJECT_SOURCE_DIR}/tools/pack/card_page.cpp ${PROJECT_SOURCE_DIR}/tools/pack/greeting_page.cpp
  ${PROJECT_SOURCE_DIR}/apps/song_file.cpp ${PROJECT_SOURCE_DIR}/card/greeting_file.cpp
  ${LARK_WEB_DIR}/page_glyphs.cpp)
target_include_directories(larkmaker PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(larkmaker PRIVATE larkplatform lark_warnings)
# The conversion is the page's heaviest work: a 12-megapixel photo.
target_compile_options(larkmaker PRIVATE -O3)
set_target_properties(larkmaker PROPERTIES SUFFIX .js)
target_link_options(larkmaker PRIVATE -O3 -sMODULARIZE=1 -sEXPORT_NAME=LarkMaker -sSINGLE_FILE=1
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=2147483648 -sFILESYSTEM=1
  "-sEXPORTED_FUNCTIONS=['_makerError','_makerConvert','_makerGreetingProblems','_makerSongFault','_makerPage','_malloc','_free']"
  "-sEXPORTED_RUNTIME_METHODS=['FS','UTF8ToString','stringToUTF8','lengthBytesUTF8']")

set(LARK_MAKER_LIBRARIES ${LARK_MAKER_DIR}/node_modules/fflate/umd/index.js
  ${LARK_MAKER_DIR}/node_modules/mediabunny/dist/bundles/mediabunny.min.cjs)
foreach(library ${LARK_MAKER_LIBRARIES})
  if(NOT EXISTS ${library})
    message(FATAL_ERROR "${library} is missing: run tools/install-deps web")
  endif()
endforeach()
# The songs offered by name: the card's own first, then every other song in
# assets/ (its name is the file's, without .s3m).
file(GLOB LARK_MAKER_SONGS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*.s3m)
list(REMOVE_ITEM LARK_MAKER_SONGS ${PROJECT_SOURCE_DIR}/assets/adlib.s3m
  ${PROJECT_SOURCE_DIR}/assets/effects.s3m)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/maker.html
  COMMAND ${NODE_JS_EXECUTABLE} ${LARK_MAKER_DIR}/assemble.js
    --shell ${LARK_MAKER_DIR}/maker.html --script ${LARK_MAKER_DIR}/maker.js --module $<TARGET_FILE:larkmaker>
    --template $<TARGET_FILE:larkpage> --assets ${PROJECT_SOURCE_DIR}/assets
    --out ${CMAKE_BINARY_DIR}/maker.html ${LARK_MAKER_LIBRARIES} -- ${LARK_MAKER_SONGS}
  DEPENDS larkmaker larkpage ${LARK_MAKER_DIR}/assemble.js ${LARK_MAKER_DIR}/maker.html
    ${LARK_MAKER_DIR}/maker.js
    ${LARK_MAKER_LIBRARIES} ${LARK_MAKER_SONGS} ${LARK_CARD_FILES}
  COMMENT "Making the card maker page maker.html")
add_custom_target(maker-page ALL DEPENDS ${CMAKE_BINARY_DIR}/maker.html)
install(FILES ${CMAKE_BINARY_DIR}/maker.html DESTINATION ${CMAKE_INSTALL_DATADIR}/larkcard)

# The maker driven in each browser, against the dev build's programs.
foreach(browser chromium firefox)
  add_test(NAME web.maker.${browser}
    COMMAND ${NODE_JS_EXECUTABLE} --test ${PROJECT_SOURCE_DIR}/tests/web/maker_tests.js)
  set_tests_properties(web.maker.${browser} PROPERTIES LABELS web TIMEOUT 600 ENVIRONMENT
    "LARK_BROWSER=${browser};LARK_MAKER=${CMAKE_BINARY_DIR}/maker.html;LARK_PAGE=${CMAKE_BINARY_DIR}/larkcard.html;LARK_DEV=${LARK_DEV_BUILD};LARK_ASSETS=${PROJECT_SOURCE_DIR}/assets")
endforeach()
