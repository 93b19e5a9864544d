# velk_sources(<variable> <pattern>)
# The files of the current folder that match and belong to this build: *_win.cpp is for Windows alone and *_posix.cpp
# for everything else. The same goes for *_win_test.cpp and *_posix_test.cpp.
function(velk_sources variable pattern)
    file(GLOB sources CONFIGURE_DEPENDS "${pattern}")
    if(WIN32)
        list(FILTER sources EXCLUDE REGEX "_posix(_test)?\\.cpp$")
    else()
        list(FILTER sources EXCLUDE REGEX "_win(_test)?\\.cpp$")
    endif()
    set(${variable} ${sources} PARENT_SCOPE)
endfunction()

# What every target of the project is compiled with. Includes are written from the root.
function(velk_configure_target target)
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${VELK_WARNINGS}>)
    target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}" "${PROJECT_BINARY_DIR}/generated")
    target_link_libraries(${target} PRIVATE third_party_headers Threads::Threads)
endfunction()

# velk_add_room(<target> [USES <target>...] [WINDOWS_LIBRARIES <library>...])
# A static library of the current folder's sources.
function(velk_add_room target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "USES;WINDOWS_LIBRARIES")
    velk_sources(sources "*.cpp")
    add_library(${target} STATIC ${sources})
    velk_configure_target(${target})
    target_link_libraries(${target} PUBLIC ${arg_USES})
    if(WIN32)
        target_link_libraries(${target} PRIVATE ${arg_WINDOWS_LIBRARIES})
    endif()
endfunction()

# velk_completes(<higher> <lower>...)
# <higher> defines functions that <lower> declares, so whoever links <lower> needs <higher> as well.
function(velk_completes higher)
    foreach(lower IN LISTS ARGN)
        target_link_libraries(${lower} INTERFACE $<LINK_ONLY:${higher}>)
        set_target_properties(${lower} PROPERTIES LINK_INTERFACE_MULTIPLICITY 4)
    endforeach()
endfunction()

# velk_add_program(<target> SOURCES <file>... [USES <target>...])
# A program that runs the library's code in this build: a test, or a process that a test starts.
function(velk_add_program target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;USES")
    add_executable(${target} ${arg_SOURCES})
    velk_configure_target(${target})
    target_link_libraries(${target} PRIVATE ${arg_USES} test_support)
endfunction()

# velk_add_tests(<target> [SOURCES <file>...] [USES <target>...] [STARTS <program>...] [WINE_LOCK <resource>...])
# A GoogleTest program, by default of the folder's *_test.cpp. Each test runs in a process of its own, as
# "<target>.<suite>.<name>". Under Wine, where all processes share one registry and one set of named objects, tests
# that name the same resource (mailbox, table, registry) run one at a time. The tests are listed when they are about to
# run, not when the program is built, so that no build step waits on Wine.
function(velk_add_tests target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;USES;STARTS;WINE_LOCK")
    if(NOT arg_SOURCES)
        velk_sources(arg_SOURCES "*_test.cpp")
    endif()
    velk_add_program(${target} SOURCES ${arg_SOURCES} USES ${arg_USES} GTest::gmock_main)
    if(arg_STARTS)
        add_dependencies(${target} ${arg_STARTS})
    endif()
    gtest_discover_tests(${target} TEST_PREFIX "${target}." NO_PRETTY_VALUES DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 120)
    if(WIN32 AND arg_WINE_LOCK)
        # gtest_discover_tests cannot pass a list as a property.
        file(CONFIGURE OUTPUT ${target}_locks.cmake @ONLY CONTENT [[
            if(@target@_TESTS)
                set_tests_properties(${@target@_TESTS} PROPERTIES RESOURCE_LOCK "@arg_WINE_LOCK@")
            endif()]])
        set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${CMAKE_CURRENT_BINARY_DIR}/${target}_locks.cmake")
    endif()
endfunction()
