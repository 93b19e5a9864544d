set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/bin")

set(VELK_WARNINGS -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wimplicit-fallthrough -Werror)
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # The exported functions have C names and C++ types on purpose.
    list(APPEND VELK_WARNINGS -Wno-return-type-c-linkage)
endif()

if(WIN32)
    add_compile_definitions(UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0A00)
    # Unoptimised test code overflows the section count of an ordinary object file.
    add_compile_options(-Wa,-mbig-obj)
    if(CMAKE_SIZEOF_VOID_P EQUAL 8)
        # Nothing that is built here needs the compiler's run-time DLLs.
        add_link_options(-static)
    else()
        # i686 GCC unwinds with DWARF-2 tables, and each copy of libgcc knows only the modules registered with it: an
        # exception crosses from one module into another only where both share libgcc's DLL. A module that keeps its
        # own copy in a process that loads that DLL cannot even catch its own exceptions. The rest stays inside.
        add_link_options(-static-libstdc++ -shared-libgcc)
        include(${CMAKE_CURRENT_LIST_DIR}/gcc_runtime.cmake)
    endif()
endif()

set(VELK_SANITIZE "" CACHE STRING "Sanitizers of a native build, as for -fsanitize=")
if(VELK_SANITIZE)
    add_compile_options(-fsanitize=${VELK_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer -g1)
    add_compile_definitions(_GLIBCXX_ASSERTIONS)
    add_link_options(-fsanitize=${VELK_SANITIZE})
    # The faster linker warns about hundreds of symbols in Clang's sanitizer run-time.
    add_link_options($<$<CXX_COMPILER_ID:GNU>:-fuse-ld=gold>)
endif()
