# cmake --install BUILD [--prefix PREFIX], also with DESTDIR. Two layouts share these rules:
#
#   PREFIX/lib/quorvel/        the program, Uninstall Quorvel, the directory, home.htm, readme.txt
#   PREFIX/bin/quorvel         a link to the program
#   PREFIX/share/...           desktop entry, icons, AppStream metainfo, man page, translations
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
set(_hicolor ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor)
set(_iconsdir ${_hicolor}/scalable/apps)
set(_symbolicdir ${_hicolor}/symbolic/apps)
set(_icondirs ${_iconsdir} ${_symbolicdir})
foreach(_size IN LISTS QUORVEL_ICON_SIZES)
  list(APPEND _icondirs ${_hicolor}/${_size}x${_size}/apps)
endforeach()
set(_appsdir ${CMAKE_INSTALL_DATAROOTDIR}/applications)
set(_metainfodir ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
set(_man1dir ${CMAKE_INSTALL_MANDIR}/man1)
set(_docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/quorvel)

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
    set(shared ${CMAKE_INSTALL_BINDIR} ${_icondirs} ${_appsdir} ${_metainfodir} ${_man1dir})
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
  install(FILES ${PROJECT_SOURCE_DIR}/data/icons/quorvel.svg DESTINATION ${_iconsdir} RENAME ${QUORVEL_APP_ID}.svg
          ${only})
  install(FILES ${PROJECT_SOURCE_DIR}/data/icons/quorvel-symbolic.svg DESTINATION ${_symbolicdir}
          RENAME ${QUORVEL_APP_ID}-symbolic.svg ${only})
  foreach(size IN LISTS QUORVEL_ICON_SIZES)
    install(FILES ${QUORVEL_ICONS_DIR}/${size}x${size}/quorvel.png DESTINATION ${_hicolor}/${size}x${size}/apps
            RENAME ${QUORVEL_APP_ID}.png ${only})
  endforeach()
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
    quorvel_gzip_at_build(${QUORVEL_CHANGELOG} ${stage}/changelog.gz)
    string(MAKE_C_IDENTIFIER "package-files${L_COMPONENT}" files_target)
    add_custom_target(${files_target} ALL DEPENDS ${stage}/quorvel.1.gz ${stage}/changelog.gz)
    install(FILES ${stage}/quorvel.1.gz DESTINATION ${_man1dir} ${only})
    configure_file(${PROJECT_SOURCE_DIR}/data/copyright.in ${stage}/copyright @ONLY)
    install(FILES ${stage}/changelog.gz ${stage}/copyright DESTINATION ${_docdir} ${only})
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
