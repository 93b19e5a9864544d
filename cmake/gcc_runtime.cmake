# The compiler's run-time DLLs that the 32-bit modules need: libgcc's, which each imports, and the thread library that
# it imports itself. They ship beside the DLL, and lie beside the programs that are built here.
set(VELK_RUNTIME_IMPORTS libgcc_s_dw2-1.dll)
set(VELK_RUNTIME_DLLS ${VELK_RUNTIME_IMPORTS} libwinpthread-1.dll)
set(VELK_RUNTIME_DLL_FILES "")
foreach(dll IN LISTS VELK_RUNTIME_DLLS)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll} OUTPUT_VARIABLE file
        OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    if(NOT IS_ABSOLUTE "${file}" OR NOT EXISTS "${file}")
        message(FATAL_ERROR "The compiler has no ${dll}.")
    endif()
    file(REAL_PATH "${file}" file)
    list(APPEND VELK_RUNTIME_DLL_FILES "${file}")
endforeach()
file(COPY ${VELK_RUNTIME_DLL_FILES} DESTINATION "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")

# The thread library stays inside each module all the same. The compiler asks for it as -lpthread, which finds its
# import library first; a folder that is searched before the compiler's own offers the static archive under that name.
# Linked as an ordinary archive, it gives only the members that something refers to, so its version resource, which
# nothing refers to, stays out: each DLL carries one version resource, its own.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libwinpthread.a OUTPUT_VARIABLE file
    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
if(NOT IS_ABSOLUTE "${file}" OR NOT EXISTS "${file}")
    message(FATAL_ERROR "The compiler has no libwinpthread.a.")
endif()
set(static_runtime "${PROJECT_BINARY_DIR}/static_runtime")
file(REAL_PATH "${file}" file)
file(MAKE_DIRECTORY "${static_runtime}")
file(CREATE_LINK "${file}" "${static_runtime}/libpthread.a" SYMBOLIC)
add_link_options(-L${static_runtime})
