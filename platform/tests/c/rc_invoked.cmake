# Preprocesses <os2.h> with every group as the resource compiler does and
# fails when anything but blank lines is left: declarations would be read as
# resource statements.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/rc_invoked.rc "#define INCL_PM\n#define INCL_BASE\n#include <os2.h>\n")
execute_process(COMMAND ${CC} -E -P -x c -DRC_INVOKED -I${INCLUDE} ${CMAKE_CURRENT_BINARY_DIR}/rc_invoked.rc
                OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the preprocessor failed on <os2.h> with RC_INVOKED")
endif()
string(STRIP "${out}" out)
if(NOT out STREQUAL "")
  message(FATAL_ERROR "<os2.h> leaves text for a resource script:\n${out}")
endif()
