# The editor's rules and the colour table, then its windows under Xvfb.
quorvel_add_test(homeeditor_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/HomeEditorTest.cpp
                 ${CMAKE_CURRENT_LIST_DIR}/ColorTableTest.cpp LIBS quorvel_homeeditor quorvel_platform)
quorvel_add_test(homeeditor_gui_tests GUI SOURCES ${CMAKE_CURRENT_LIST_DIR}/frmTempGuiTest.cpp
                 ${CMAKE_CURRENT_LIST_DIR}/frmTempWebGuiTest.cpp
                 LIBS quorvel_homeeditor_ui)
