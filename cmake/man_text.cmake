# cmake -DGROFF=... -DPAGE=page.1 -DTEXT=page.1.txt -P man_text.cmake: the man page as plain text
# (ASCII, 80 columns, no bold or underline made by overstriking), for a system without man.
execute_process(COMMAND ${GROFF} -man -Tascii -P-cbou ${PAGE}
                OUTPUT_FILE ${TEXT}.new RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "groff could not render ${PAGE}: ${errors}")
endif()
file(RENAME ${TEXT}.new ${TEXT})
