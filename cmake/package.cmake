# What a softphone's developers receive: `cmake --install` lays it out, and `cpack` makes a zip of the same.
include(CMakePackageConfigHelpers)

set(package_files lib/cmake/velk_callcontrol)

set_target_properties(velk_callcontrol PROPERTIES EXPORT_NAME callcontrol)
install(TARGETS velk_callcontrol EXPORT velk_callcontrol
    RUNTIME DESTINATION bin ARCHIVE DESTINATION lib INCLUDES DESTINATION include)
install(DIRECTORY api/velk DESTINATION include)
install(DIRECTORY examples DESTINATION .)

# The 32-bit DLL needs the compiler's run-time DLLs, which ship beside it; the 64-bit one depends on nothing. The
# version file also turns away a host of the other architecture.
install(FILES ${VELK_RUNTIME_DLL_FILES} DESTINATION bin)
include(cmake/notices.cmake)
install(FILES "${PROJECT_BINARY_DIR}/NOTICES.txt" DESTINATION .)
install(EXPORT velk_callcontrol NAMESPACE velk:: FILE velk_callcontrolTargets.cmake DESTINATION ${package_files})
configure_file(cmake/velk_callcontrolConfig.cmake.in velk_callcontrolConfig.cmake @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/velk_callcontrolConfig.cmake" DESTINATION ${package_files})
write_basic_package_version_file(velk_callcontrolConfigVersion.cmake
    VERSION ${VELK_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES "${PROJECT_BINARY_DIR}/velk_callcontrolConfigVersion.cmake" DESTINATION ${package_files})

install(CODE [[
    file(SIZE "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin/$<TARGET_FILE_NAME:velk_callcontrol>" size)
    if(CMAKE_INSTALL_DO_STRIP AND size GREATER 3000000)
        message(FATAL_ERROR "The stripped DLL has ${size} bytes, and may have 3 MB at most.")
    endif()]])

math(EXPR bits "8 * ${CMAKE_SIZEOF_VOID_P}")
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME velk_callcontrol-${VELK_VERSION}-win${bits})
set(CPACK_STRIP_FILES ON)
include(CPack)
