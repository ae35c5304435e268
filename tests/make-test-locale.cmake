# Makes the tests' locales (LOCALES, names without the codeset, separated by commas) as UTF-8 in
# FOLDER with LOCALEDEF (cmake -DLOCALEDEF=... -DFOLDER=... -DLOCALES=... -P this file), but for
# those an earlier run made.
string(REPLACE "," ";" locales "${LOCALES}")
foreach(locale IN LISTS locales)
  set(made "${FOLDER}/${locale}.UTF-8")
  if(EXISTS "${made}/LC_COLLATE")
    continue()
  endif()
  if(NOT LOCALEDEF)
    message(FATAL_ERROR "localedef was not found: the tests' locales cannot be made (Debian package libc-bin)")
  endif()
  file(MAKE_DIRECTORY "${made}")
  execute_process(COMMAND "${LOCALEDEF}" -i ${locale} -f UTF-8 "${made}" RESULT_VARIABLE status)
  # localedef ends with 1 for warnings, the locale made all the same.
  if(NOT EXISTS "${made}/LC_COLLATE")
    file(REMOVE_RECURSE "${made}")
    message(FATAL_ERROR "localedef could not make the ${locale}.UTF-8 locale (status ${status}); the Debian package "
                        "locales holds its sources")
  endif()
endforeach()
