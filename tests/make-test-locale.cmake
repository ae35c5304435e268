# Makes the tests' locale in FOLDER with LOCALEDEF (cmake -DLOCALEDEF=... -DFOLDER=... -P this file),
# unless an earlier run made it.
if(EXISTS "${FOLDER}/LC_COLLATE")
  return()
endif()
if(NOT LOCALEDEF)
  message(FATAL_ERROR "localedef was not found: the tests' locale cannot be made (Debian package libc-bin)")
endif()
file(MAKE_DIRECTORY "${FOLDER}")
execute_process(COMMAND "${LOCALEDEF}" -i en_US -f UTF-8 "${FOLDER}" RESULT_VARIABLE status)
# localedef ends with 1 for warnings, the locale made all the same.
if(NOT EXISTS "${FOLDER}/LC_COLLATE")
  file(REMOVE_RECURSE "${FOLDER}")
  message(FATAL_ERROR "localedef could not make the en_US.UTF-8 locale (status ${status}); the Debian package "
                      "locales holds its sources")
endif()
