set(THREADS_PREFER_PTHREAD_FLAG ON)
find_package(Threads REQUIRED)

# Boost and fmt are used as headers. A cross compiler must not see the rest of the host's include folder, so it is
# given a folder that holds links to these two alone.
find_path(VELK_BOOST_INCLUDE_DIR boost/interprocess/shared_memory_object.hpp PATHS /usr/include REQUIRED)
find_path(VELK_FMT_INCLUDE_DIR fmt/xchar.h PATHS /usr/include REQUIRED)

set(third_party "${PROJECT_BINARY_DIR}/third_party")
file(MAKE_DIRECTORY "${third_party}")
file(CREATE_LINK "${VELK_BOOST_INCLUDE_DIR}/boost" "${third_party}/boost" SYMBOLIC)
file(CREATE_LINK "${VELK_FMT_INCLUDE_DIR}/fmt" "${third_party}/fmt" SYMBOLIC)

add_library(third_party_headers INTERFACE)
target_include_directories(third_party_headers SYSTEM INTERFACE "${third_party}")
target_compile_definitions(third_party_headers INTERFACE FMT_HEADER_ONLY BOOST_BIND_GLOBAL_PLACEHOLDERS)
if(WIN32 AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # Boost.Interprocess removes an object with a loop over a path in an array that is declared with one element. GCC
    # concludes that the loop runs once at most, and then no removal, and so no recovery of a lock, ever succeeds.
    target_compile_options(third_party_headers INTERFACE -fno-aggressive-loop-optimizations)
endif()
