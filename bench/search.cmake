# The search benchmark: the engine, grep over the same text, and the search window.
add_executable(search_bench EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/search_bench.cpp)
target_link_libraries(search_bench PRIVATE quorvel_search quorvel_directory quorvel_search_ui quorvel_platform)
if(TARGET benchmarks)
  add_dependencies(benchmarks search_bench)
endif()
