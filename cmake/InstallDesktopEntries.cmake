# Writes the desktop entries for the final prefix and installs them (file(INSTALL) adds DESTDIR
# itself). The programs' paths go into Exec as quorvel_desktop_exec writes them. A package's
# entry names the command alone (QUORVEL_EXEC_BY_NAME), as its prefix is on the system's PATH.
include("${CMAKE_CURRENT_LIST_DIR}/DesktopExec.cmake")
if(NOT DEFINED QUORVEL_PREFIX)
  set(QUORVEL_PREFIX "${CMAKE_INSTALL_PREFIX}")
endif()
quorvel_desktop_exec(_exec_quorvel "${QUORVEL_PREFIX}/${QUORVEL_BINDIR}/quorvel")
quorvel_desktop_exec(_exec_uninstall "${QUORVEL_PREFIX}/${QUORVEL_INSTALL_APPDIR}/uninstall-quorvel")
set(QUORVEL_EXEC "${_exec_quorvel}")
set(QUORVEL_UNINSTALL_EXEC "${_exec_uninstall}")
if(QUORVEL_EXEC_BY_NAME)
  set(QUORVEL_EXEC quorvel)
endif()
foreach(template name IN ZIP_LISTS QUORVEL_DESKTOP_TEMPLATES QUORVEL_DESKTOP_NAMES)
  # Then the translations of Name, GenericName, Comment and Keywords are merged in.
  configure_file("${template}" "${QUORVEL_STAGE}/untranslated/${name}" @ONLY)
  execute_process(COMMAND "${QUORVEL_MSGFMT}" --desktop "--template=${QUORVEL_STAGE}/untranslated/${name}"
                          -d "${QUORVEL_PO_DIR}" "--output-file=${QUORVEL_STAGE}/${name}"
                  COMMAND_ERROR_IS_FATAL ANY)
  file(INSTALL DESTINATION "${QUORVEL_PREFIX}/${QUORVEL_APPSDIR}" TYPE FILE FILES "${QUORVEL_STAGE}/${name}")
endforeach()
