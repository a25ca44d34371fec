# Writes a man page from a program's --help: cmake -DPROGRAM=PATH -DNAME=NAME
# -DSUMMARY=TEXT -DVERSION=V -DOUT=FILE -P man_page.cmake. The usage lines
# become the synopsis, the rest the description, kept as the program lays it
# out.
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed")
endif()
# troff: backslashes escaped first, then the hyphens of options, then lines
# that would start with a control character.
string(REPLACE "\\" "\\e" help "${help}")
string(REPLACE "-" "\\-" help "${help}")
string(REGEX REPLACE "\n([.'])" "\n\\\\&\\1" help "\n${help}")
string(REGEX REPLACE "^\n" "" help "${help}")
# Semicolons would split CMake's list of lines: kept aside meanwhile.
string(REPLACE ";" "@SEMICOLON@" help "${help}")
string(REGEX MATCHALL "[^\n]*\n" lines "${help}")
set(synopsis "")
set(description "")
set(inUsage TRUE)
foreach(line IN LISTS lines)
  if(inUsage AND (line MATCHES "^usage: " OR line MATCHES "^       "))
    string(REGEX REPLACE "^usage: +" "" line "${line}")
    string(REGEX REPLACE "^ +" "" line "${line}")
    string(APPEND synopsis "${line}.br\n")
  else()
    set(inUsage FALSE)
    string(APPEND description "${line}")
  endif()
endforeach()
string(REPLACE "@SEMICOLON@" ";" synopsis "${synopsis}")
string(REPLACE "@SEMICOLON@" ";" description "${description}")
string(TOUPPER "${NAME}" title)
file(WRITE ${OUT} ".TH ${title} 1 \"\" \"${NAME} ${VERSION}\" \"Larkcard\"\n"
  ".SH NAME\n${NAME} \\- ${SUMMARY}\n"
  ".SH SYNOPSIS\n.nf\n${synopsis}.fi\n"
  ".SH DESCRIPTION\n.nf\n${description}.fi\n")
