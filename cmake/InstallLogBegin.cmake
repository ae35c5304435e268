# Runs first in the install: the final prefix, normalised as the remover expects it, and which
# folders this install is about to create. Under DESTDIR the staging tree says nothing about the
# target system, so only the program's own folders are counted as created there.
#
# A path may hold ';', CMake's list separator, and brackets, which change how CMake splits a
# list: paths are kept in strings, the log's entries one a line, and never go through a list.
get_filename_component(QUORVEL_PREFIX "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
cmake_path(NORMAL_PATH QUORVEL_PREFIX)
string(REGEX REPLACE "(.)/+$" "\\1" QUORVEL_PREFIX "${QUORVEL_PREFIX}")
# The prefix as given, for the installed paths that CMake itself reports under it.
set(QUORVEL_GIVEN_PREFIX "${QUORVEL_PREFIX}")

# Moves the piece of the string in text_var before the first separator (a single character) into
# piece_var, the whole string when it holds none, and leaves the rest in text_var. The install log
# and the manifest are taken apart with it, never as lists. The install's last step uses it too.
function(quorvel_take_piece text_var separator piece_var)
  string(FIND "${${text_var}}" "${separator}" end)
  if(end EQUAL -1)
    set(${piece_var} "${${text_var}}" PARENT_SCOPE)
    set(${text_var} "" PARENT_SCOPE)
  else()
    string(SUBSTRING "${${text_var}}" 0 ${end} piece)
    math(EXPR end "${end} + 1")
    string(SUBSTRING "${${text_var}}" ${end} -1 rest)
    set(${piece_var} "${piece}" PARENT_SCOPE)
    set(${text_var} "${rest}" PARENT_SCOPE)
  endif()
endfunction()

# The log's DIR and PREFIXDIR lines.
set(QUORVEL_CREATED_ENTRIES "")
function(quorvel_created_entry line)
  string(FIND "\n${QUORVEL_CREATED_ENTRIES}" "\n${line}\n" at)
  if(at EQUAL -1)
    set(QUORVEL_CREATED_ENTRIES "${QUORVEL_CREATED_ENTRIES}${line}\n" PARENT_SCOPE)
  endif()
endfunction()

if("$ENV{DESTDIR}" STREQUAL "")
  # The remover reaches the prefix without following any link, so the log records it as the
  # links lead. The prefix and the folders above it that do not exist yet are this install's.
  set(_existing "${QUORVEL_PREFIX}")
  while(NOT IS_DIRECTORY "${_existing}")
    get_filename_component(_existing "${_existing}" DIRECTORY)
  endwhile()
  string(LENGTH "${_existing}" _length)
  string(SUBSTRING "${QUORVEL_PREFIX}" ${_length} -1 _missing)
  file(REAL_PATH "${_existing}" _real)
  if(_real STREQUAL "/" AND NOT _missing STREQUAL "")
    set(_real "")
  endif()
  set(QUORVEL_PREFIX "${_real}${_missing}")
  set(_folder "${QUORVEL_PREFIX}")
  string(LENGTH "${_real}" _real_length)
  string(LENGTH "${_folder}" _length)
  while(_length GREATER _real_length AND _length GREATER 1)
    quorvel_created_entry("PREFIXDIR ${_folder}")
    get_filename_component(_folder "${_folder}" DIRECTORY)
    string(LENGTH "${_folder}" _length)
  endwhile()
endif()

# A reinstall keeps the folders that an earlier install over the same prefix created, first and
# in their order, so that the log stays as it was.
set(_old_log "$ENV{DESTDIR}${QUORVEL_PREFIX}/${QUORVEL_INSTALL_APPDIR}/St6unst.log")
if(EXISTS "${_old_log}")
  file(READ "${_old_log}" _old_text)
  string(FIND "\n${_old_text}" "\nPREFIX ${QUORVEL_PREFIX}\n" _same_prefix)
  while(_same_prefix GREATER -1 AND NOT _old_text STREQUAL "")
    quorvel_take_piece(_old_text "\n" _line)
    if(_line MATCHES "^(DIR|PREFIXDIR) /")
      quorvel_created_entry("${_line}")
    endif()
  endwhile()
endif()

foreach(folder IN LISTS QUORVEL_OWN_FOLDERS)
  quorvel_created_entry("DIR ${QUORVEL_PREFIX}/${folder}")
endforeach()
if("$ENV{DESTDIR}" STREQUAL "")
  foreach(folder IN LISTS QUORVEL_OWN_FOLDERS QUORVEL_SHARED_FOLDERS)
    # The folder and each parent up to the prefix.
    while(NOT folder STREQUAL "" AND NOT folder STREQUAL ".")
      if(NOT IS_DIRECTORY "${QUORVEL_PREFIX}/${folder}")
        quorvel_created_entry("DIR ${QUORVEL_PREFIX}/${folder}")
      endif()
      get_filename_component(folder "${folder}" DIRECTORY)
    endwhile()
  endforeach()
endif()

