# The home page editor and the colour chooser, kept in their own libraries beside the page's
# writer and reader: the rules without widgets, then the windows.
add_library(quorvel_homeeditor STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ColorTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HomeEditor.cpp)
target_link_libraries(quorvel_homeeditor PUBLIC quorvel_homepage quorvel_platform)

add_library(quorvel_homeeditor_ui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/frmTemp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReaderPageSource.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frmBgColor.cpp)
target_link_libraries(quorvel_homeeditor_ui PUBLIC quorvel_homeeditor quorvel_homepage_ui quorvel_platform_ui PkgConfig::GTKMM)
