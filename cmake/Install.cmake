# cmake --install BUILD [--prefix PREFIX], also with DESTDIR. Two layouts share these rules:
#
#   PREFIX/lib/quorvel/        the program, Uninstall Quorvel, the directory, home.htm, readme.txt
#   PREFIX/bin/quorvel         a link to the program
#   PREFIX/share/...           desktop entry, icon, AppStream metainfo, man page
#
# A prefix install (the default) also installs the remover PREFIX/libexec/quorvel/st6unst and the
# menu entry of Uninstall Quorvel, and lists everything it created in the installation log
# St6unst.log in the application folder, which the remover reads. A package build
# (QUORVEL_PACKAGED) leaves all three out: the package manager owns the files and removes them,
# and installs the Debian package's copyright and change log instead.
#
# The rules run in the order they are declared here (CMP0082), so the first one sees the prefix
# as it was before the install and the last one sees everything installed.

set(_appdir ${QUORVEL_INSTALL_APPDIR})
set(_iconsdir ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps)
set(_appsdir ${CMAKE_INSTALL_DATAROOTDIR}/applications)
set(_metainfodir ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
set(_man1dir ${CMAKE_INSTALL_MANDIR}/man1)
set(_docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/quorvel)

# The Debian package's change log names its maintainer and the release date.
set(QUORVEL_PACKAGE_MAINTAINER "The Quorvel developers <${QUORVEL_CONTACT_EMAIL}>" CACHE STRING
    "Maintainer of the Debian package, as \"Name <address>\"")

# The change log's date in the form Debian wants (RFC 2822), from the release date; the weekday by
# Zeller's congruence, as CMake reads no dates.
string(REGEX MATCH "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$" _date "${QUORVEL_RELEASE_DATE}")
if(NOT _date)
  message(FATAL_ERROR "QUORVEL_RELEASE_DATE must read YYYY-MM-DD, not ${QUORVEL_RELEASE_DATE}")
endif()
set(_day_text ${CMAKE_MATCH_3})
math(EXPR _year "${CMAKE_MATCH_1}")
math(EXPR _month "1${CMAKE_MATCH_2} - 100")
math(EXPR _day "1${CMAKE_MATCH_3} - 100")
set(_y ${_year})
set(_m ${_month})
if(_m LESS 3)
  math(EXPR _m "${_m} + 12")
  math(EXPR _y "${_y} - 1")
endif()
math(EXPR _weekday "(${_day} + (13 * (${_m} + 1)) / 5 + ${_y} + ${_y} / 4 - ${_y} / 100 + ${_y} / 400) % 7")
set(_weekdays Sat Sun Mon Tue Wed Thu Fri)
set(_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(GET _weekdays ${_weekday} _weekday_name)
math(EXPR _month_index "${_month} - 1")
list(GET _months ${_month_index} _month_name)
set(QUORVEL_RELEASE_DATE_RFC2822 "${_weekday_name}, ${_day_text} ${_month_name} ${_year} 00:00:00 +0000")

# The quorvel command: a relative link, so the installed tree can be moved as a whole.
file(RELATIVE_PATH _link_target "/${CMAKE_INSTALL_BINDIR}" "/${_appdir}/quorvel")
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install/bin)
file(CREATE_LINK ${_link_target} ${CMAKE_BINARY_DIR}/install/bin/quorvel SYMBOLIC)

# The metainfo with the translations of its texts merged in.
configure_file(${PROJECT_SOURCE_DIR}/data/quorvel.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/install/untranslated/${QUORVEL_APP_ID}.metainfo.xml @ONLY)
set(_po_files)
foreach(_lang IN LISTS QUORVEL_LANGUAGES)
  list(APPEND _po_files ${QUORVEL_PO_DIR}/${_lang}.po)
endforeach()
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/install/${QUORVEL_APP_ID}.metainfo.xml
  COMMAND ${QUORVEL_MSGFMT} --xml --template=${CMAKE_BINARY_DIR}/install/untranslated/${QUORVEL_APP_ID}.metainfo.xml
          -d ${QUORVEL_PO_DIR} --output-file=${CMAKE_BINARY_DIR}/install/${QUORVEL_APP_ID}.metainfo.xml
  DEPENDS ${CMAKE_BINARY_DIR}/install/untranslated/${QUORVEL_APP_ID}.metainfo.xml ${QUORVEL_PO_DIR}/LINGUAS ${_po_files}
  VERBATIM)
add_custom_target(metainfo ALL DEPENDS ${CMAKE_BINARY_DIR}/install/${QUORVEL_APP_ID}.metainfo.xml)

# Debian wants the manual page and the change log compressed, without a time stamp.
find_program(QUORVEL_GZIP gzip)
function(quorvel_gzip_at_build source output)
  add_custom_command(OUTPUT ${output}
                     COMMAND ${QUORVEL_GZIP} -9nc ${source} > ${output}
                     DEPENDS ${source} VERBATIM)
endfunction()

# Writes the rules of one layout. PACKAGE: the package manager's layout. PROGRAM and UNINSTALLER
# are the targets installed as quorvel and uninstall-quorvel. With COMPONENT the rules belong to
# that component alone and a plain install leaves them out.
function(quorvel_install_layout)
  cmake_parse_arguments(L "PACKAGE" "PROGRAM;UNINSTALLER;COMPONENT" "" ${ARGN})
  set(only)
  set(stage ${CMAKE_BINARY_DIR}/install/prefix)
  if(L_PACKAGE)
    set(stage ${CMAKE_BINARY_DIR}/install/package)
  endif()
  if(L_COMPONENT)
    set(only COMPONENT ${L_COMPONENT} EXCLUDE_FROM_ALL)
    set(stage ${stage}-${L_COMPONENT})
  endif()

  if(NOT L_PACKAGE)
    # Folders of our own, always listed; the other destination folders (and their parents) are
    # listed only when this install created them.
    set(own ${_appdir} ${QUORVEL_INSTALL_REMOVERDIR})
    set(shared ${CMAKE_INSTALL_BINDIR} ${_iconsdir} ${_appsdir} ${_metainfodir} ${_man1dir})
    foreach(lang IN LISTS QUORVEL_LANGUAGES)
      list(APPEND shared ${CMAKE_INSTALL_LOCALEDIR}/${lang}/LC_MESSAGES)
    endforeach()
    install(CODE "
set(QUORVEL_OWN_FOLDERS \"${own}\")
set(QUORVEL_SHARED_FOLDERS \"${shared}\")
set(QUORVEL_INSTALL_APPDIR \"${_appdir}\")
include(\"${CMAKE_CURRENT_FUNCTION_LIST_DIR}/InstallLogBegin.cmake\")
" ${only})
  endif()

  install(TARGETS ${L_PROGRAM} ${L_UNINSTALLER} RUNTIME DESTINATION ${_appdir} ${only})
  install(FILES ${QUORVEL_APP_DIR}/Links1.dat ${QUORVEL_APP_DIR}/Links2.dat ${QUORVEL_APP_DIR}/readme.txt
                ${PROJECT_SOURCE_DIR}/data/home.htm
          DESTINATION ${_appdir} ${only})
  if(NOT L_PACKAGE)
    install(TARGETS st6unst RUNTIME DESTINATION ${QUORVEL_INSTALL_REMOVERDIR} ${only})
  endif()
  install(FILES ${CMAKE_BINARY_DIR}/install/bin/quorvel DESTINATION ${CMAKE_INSTALL_BINDIR} ${only})
  install(FILES ${PROJECT_SOURCE_DIR}/data/quorvel.svg DESTINATION ${_iconsdir} RENAME ${QUORVEL_APP_ID}.svg ${only})
  install(FILES ${CMAKE_BINARY_DIR}/install/${QUORVEL_APP_ID}.metainfo.xml DESTINATION ${_metainfodir} ${only})
  foreach(lang IN LISTS QUORVEL_LANGUAGES)
    install(FILES ${QUORVEL_LOCALE_DIR}/${lang}/LC_MESSAGES/quorvel.mo
            DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/${lang}/LC_MESSAGES ${only})
  endforeach()

  # The manual page says how this layout is removed.
  if(L_PACKAGE)
    set(QUORVEL_MAN_FILES_UNINSTALL "and the separate uninstaller\n.IR uninstall-quorvel .")
    set(QUORVEL_MAN_REMOVAL "Quorvel is installed as the package quorvel and is removed with the system's
software tool, for example
.BR \"dpkg -r quorvel\" .
Help > Uninstall Quorvel in the program, and the separate uninstaller, ask first; then they
close Quorvel, delete the desktop shortcut and say how the package is removed.")
  else()
    set(QUORVEL_MAN_FILES_UNINSTALL "the separate uninstaller\n.I uninstall-quorvel\nand the installation log\n.IR St6unst.log .")
    set(QUORVEL_MAN_REMOVAL "Help > Uninstall Quorvel in the program, and the separate uninstaller
.IR \"Uninstall Quorvel\" ,
ask first; then they close Quorvel, delete the desktop shortcut and start the remover
.I st6unst
on the installation log.")
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/data/quorvel.1.in ${stage}/quorvel.1 @ONLY)
  if(L_PACKAGE)
    quorvel_gzip_at_build(${stage}/quorvel.1 ${stage}/quorvel.1.gz)
    configure_file(${PROJECT_SOURCE_DIR}/data/debian-changelog.in ${stage}/changelog @ONLY)
    quorvel_gzip_at_build(${stage}/changelog ${stage}/changelog.gz)
    string(MAKE_C_IDENTIFIER "package-files${L_COMPONENT}" files_target)
    add_custom_target(${files_target} ALL DEPENDS ${stage}/quorvel.1.gz ${stage}/changelog.gz)
    install(FILES ${stage}/quorvel.1.gz DESTINATION ${_man1dir} ${only})
    install(FILES ${stage}/changelog.gz ${PROJECT_SOURCE_DIR}/data/copyright DESTINATION ${_docdir} ${only})
  else()
    install(FILES ${stage}/quorvel.1 DESTINATION ${_man1dir} ${only})
  endif()

  # The desktop entries name the programs by absolute path, which is known only once the prefix
  # is: they are written when the install runs. A package's entry names the command alone,
  # which the system's PATH finds, and the package has no menu entry to uninstall it.
  set(templates ${PROJECT_SOURCE_DIR}/data/quorvel.desktop.in)
  set(names ${QUORVEL_APP_ID}.desktop)
  if(NOT L_PACKAGE)
    list(APPEND templates ${PROJECT_SOURCE_DIR}/data/quorvel-uninstall.desktop.in)
    list(APPEND names ${QUORVEL_APP_ID}.Uninstall.desktop)
  endif()
  install(CODE "
set(QUORVEL_APP_ID \"${QUORVEL_APP_ID}\")
set(QUORVEL_DESKTOP_TEMPLATES \"${templates}\")
set(QUORVEL_DESKTOP_NAMES \"${names}\")
set(QUORVEL_EXEC_BY_NAME \"${L_PACKAGE}\")
set(QUORVEL_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
set(QUORVEL_INSTALL_APPDIR \"${_appdir}\")
set(QUORVEL_APPSDIR \"${_appsdir}\")
set(QUORVEL_STAGE \"${stage}\")
set(QUORVEL_MSGFMT \"${QUORVEL_MSGFMT}\")
set(QUORVEL_PO_DIR \"${QUORVEL_PO_DIR}\")
include(\"${CMAKE_CURRENT_FUNCTION_LIST_DIR}/InstallDesktopEntries.cmake\")
" ${only})

  if(NOT L_PACKAGE)
    install(CODE "include(\"${CMAKE_CURRENT_FUNCTION_LIST_DIR}/InstallLogEnd.cmake\")" ${only})
  endif()
endfunction()

if(QUORVEL_PACKAGED)
  quorvel_install_layout(PACKAGE PROGRAM quorvel UNINSTALLER uninstall-quorvel)
else()
  quorvel_install_layout(PROGRAM quorvel UNINSTALLER uninstall-quorvel)
endif()
