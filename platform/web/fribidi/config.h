/* config.h - what FriBidi's sources ask of the C library, for emscripten's:
 * the standard headers and functions (no debug output: DEBUG stays off). */
#define HAVE_STDLIB_H 1
#define HAVE_STRING_H 1
#define HAVE_MEMSET 1
#define HAVE_MEMMOVE 1
#define HAVE_STRINGIZE 1
#define STDC_HEADERS 1
