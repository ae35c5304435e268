# cmake --install BUILD [--prefix PREFIX], also with DESTDIR. Everything it creates is listed in
# the installation log St6unst.log in the application folder, which the remover st6unst reads.
#
#   PREFIX/lib/quorvel/        the program, Uninstall Quorvel, the directory, home.htm, readme.txt
#   PREFIX/bin/quorvel         a link to the program
#   PREFIX/libexec/quorvel/    the remover st6unst
#   PREFIX/share/...           desktop entries, icon, AppStream metainfo, man page
#
# The rules run in the order they are declared here (CMP0082), so the first one sees the prefix
# as it was before the install and the last one sees everything installed.

set(_appdir ${QUORVEL_INSTALL_APPDIR})
set(_iconsdir ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps)
set(_appsdir ${CMAKE_INSTALL_DATAROOTDIR}/applications)
set(_metainfodir ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
set(_man1dir ${CMAKE_INSTALL_MANDIR}/man1)

# Folders of our own, always listed; the other destination folders (and their parents) are
# listed only when this install created them.
set(QUORVEL_OWN_FOLDERS ${_appdir} ${QUORVEL_INSTALL_REMOVERDIR})
set(QUORVEL_SHARED_FOLDERS ${CMAKE_INSTALL_BINDIR} ${_iconsdir} ${_appsdir} ${_metainfodir} ${_man1dir})
install(CODE "
set(QUORVEL_OWN_FOLDERS \"${QUORVEL_OWN_FOLDERS}\")
set(QUORVEL_SHARED_FOLDERS \"${QUORVEL_SHARED_FOLDERS}\")
set(QUORVEL_INSTALL_APPDIR \"${_appdir}\")
include(\"${CMAKE_CURRENT_LIST_DIR}/InstallLogBegin.cmake\")
")

install(TARGETS quorvel uninstall-quorvel RUNTIME DESTINATION ${_appdir})
install(FILES ${QUORVEL_APP_DIR}/Links1.dat ${QUORVEL_APP_DIR}/Links2.dat ${QUORVEL_APP_DIR}/readme.txt
              ${PROJECT_SOURCE_DIR}/data/home.htm
        DESTINATION ${_appdir})
install(TARGETS st6unst RUNTIME DESTINATION ${QUORVEL_INSTALL_REMOVERDIR})

# The quorvel command: a relative link, so the installed tree can be moved as a whole.
file(RELATIVE_PATH _link_target "/${CMAKE_INSTALL_BINDIR}" "/${_appdir}/quorvel")
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install/bin)
file(CREATE_LINK ${_link_target} ${CMAKE_BINARY_DIR}/install/bin/quorvel SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/install/bin/quorvel DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${PROJECT_SOURCE_DIR}/data/quorvel.svg DESTINATION ${_iconsdir} RENAME ${QUORVEL_APP_ID}.svg)
configure_file(${PROJECT_SOURCE_DIR}/data/quorvel.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/install/${QUORVEL_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/install/${QUORVEL_APP_ID}.metainfo.xml DESTINATION ${_metainfodir})
configure_file(${PROJECT_SOURCE_DIR}/data/quorvel.1.in ${CMAKE_BINARY_DIR}/install/quorvel.1 @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/install/quorvel.1 DESTINATION ${_man1dir})

# The desktop entries name the programs by absolute path, which is known only once the prefix
# is: they are written when the install runs.
install(CODE "
set(QUORVEL_APP_ID \"${QUORVEL_APP_ID}\")
set(QUORVEL_DESKTOP_TEMPLATES \"${PROJECT_SOURCE_DIR}/data/quorvel.desktop.in;${PROJECT_SOURCE_DIR}/data/quorvel-uninstall.desktop.in\")
set(QUORVEL_DESKTOP_NAMES \"${QUORVEL_APP_ID}.desktop;${QUORVEL_APP_ID}.Uninstall.desktop\")
set(QUORVEL_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
set(QUORVEL_INSTALL_APPDIR \"${_appdir}\")
set(QUORVEL_APPSDIR \"${_appsdir}\")
set(QUORVEL_STAGE \"${CMAKE_BINARY_DIR}/install\")
include(\"${CMAKE_CURRENT_LIST_DIR}/InstallDesktopEntries.cmake\")
")

install(CODE "include(\"${CMAKE_CURRENT_LIST_DIR}/InstallLogEnd.cmake\")")
