# Writes a program's manual: cmake -DHELP2MAN=PATH -DPROGRAM=PATH
# -DINCLUDE=FILE -DOUT=FILE -P man_page.cmake. help2man takes the synopsis,
# the description and the options from the program's --help and the other
# sections from the include file; the help's closing line on exit statuses
# gives way to the manual's own section. help2man dates the page by
# SOURCE_DATE_EPOCH when it is set, as reproducible builds do.
execute_process(
  COMMAND ${HELP2MAN} --no-info --section 1 --manual "Larkcard" --include ${INCLUDE}
          --output ${OUT}.tmp ${PROGRAM}
  RESULT_VARIABLE status ERROR_VARIABLE problem)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man ${PROGRAM}: ${problem}")
endif()
file(READ ${OUT}.tmp page)
string(REGEX REPLACE "\\.PP\nExit status: [^\n]*\n" "" page "${page}")
# No hyphenation: option and program names stay whole.
string(REGEX REPLACE "(\n\\.TH [^\n]*\n)" "\\1.nh\n" page "${page}")
file(WRITE ${OUT} "${page}")
file(REMOVE ${OUT}.tmp)
