# The search benchmark: the engine, grep over the same text, and the search window.
add_executable(search_bench ${CMAKE_CURRENT_LIST_DIR}/search_bench.cpp)
target_link_libraries(search_bench PRIVATE quorvel_search quorvel_directory quorvel_search_ui quorvel_platform)
