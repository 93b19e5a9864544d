# NOTICES.txt: the licences of the code of others that the package carries, as the installed packages of the build's
# headers and toolchain give them. The DLL compiles in Boost and fmt, and links in the C++ library, libgcc and the
# C run time's start-up and extensions (MinGW-w64's) and winpthreads; the 32-bit package also ships two of the
# compiler's DLLs as they are.

# velk_package_copyright(<variable> <file>): the Debian copyright file of the package that installed <file>.
function(velk_package_copyright variable file)
    file(REAL_PATH "${file}" file)
    execute_process(COMMAND dpkg-query -S "${file}" OUTPUT_VARIABLE owner RESULT_VARIABLE status ERROR_QUIET
        OUTPUT_STRIP_TRAILING_WHITESPACE)
    string(REGEX REPLACE "[:,].*" "" owner "${owner}")
    set(copyright "/usr/share/doc/${owner}/copyright")
    if(NOT status EQUAL 0 OR NOT EXISTS "${copyright}")
        message(FATAL_ERROR "No installed package says under which licence ${file} is; the package needs that.")
    endif()
    set(${variable} "${copyright}" PARENT_SCOPE)
endfunction()

# velk_compiler_file(<variable> <name>): a file of the compiler's own, such as a library.
function(velk_compiler_file variable name)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${name} OUTPUT_VARIABLE file
        OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    if(NOT IS_ABSOLUTE "${file}" OR NOT EXISTS "${file}")
        message(FATAL_ERROR "The compiler has no ${name}.")
    endif()
    set(${variable} "${file}" PARENT_SCOPE)
endfunction()

velk_package_copyright(boost_copyright "${VELK_BOOST_INCLUDE_DIR}/boost/version.hpp")
velk_package_copyright(fmt_copyright "${VELK_FMT_INCLUDE_DIR}/fmt/core.h")
velk_compiler_file(file libstdc++.a)
velk_package_copyright(gcc_copyright "${file}")
velk_compiler_file(file libmingwex.a)
velk_package_copyright(mingw_copyright "${file}")
velk_compiler_file(file libwinpthread.a)
velk_package_copyright(winpthreads_copyright "${file}")
set(gpl3 /usr/share/common-licenses/GPL-3)
if(NOT EXISTS "${gpl3}")
    message(FATAL_ERROR "The package must carry the GNU GPL 3, which ${gpl3} should hold.")
endif()

# Every Boost library that is used is under the Boost Software License, whose text the copyright file holds once, as a
# paragraph of its own indented by one blank, with " ." for an empty line.
file(READ "${boost_copyright}" boost)
string(REGEX MATCH "\nLicense: BSL-1.0\n( [^\n]*\n)+" boost "${boost}")
if(NOT boost)
    message(FATAL_ERROR "${boost_copyright} holds no text of the Boost Software License.")
endif()
string(REGEX REPLACE "^\nLicense: BSL-1.0\n" "" boost "${boost}")
string(REGEX REPLACE "\n \\.?" "\n" boost "\n${boost}")
string(STRIP "${boost}" boost)

math(EXPR bits "8 * ${CMAKE_SIZEOF_VOID_P}")
set(shipped "")
if(VELK_RUNTIME_DLLS)
    # The package check finds any DLL in bin/ that this does not name.
    set(shipped "
Beside it, bin/ holds two DLLs of the compiler, as they are: libgcc_s_dw2-1.dll is GCC's libgcc (section 3), and
libwinpthread-1.dll is winpthreads (section 5).
")
endif()

set(rule "================================================================================")
file(READ "${fmt_copyright}" fmt)
file(READ "${gcc_copyright}" gcc)
file(READ "${gpl3}" gpl3)
file(READ "${mingw_copyright}" mingw)
file(READ "${winpthreads_copyright}" winpthreads)
if(mingw STREQUAL winpthreads)
    set(winpthreads "winpthreads is part of MinGW-w64: see section 4, \"mingw-w64-libraries/winpthreads\".\n")
endif()

file(WRITE "${PROJECT_BINARY_DIR}/NOTICES.txt" "\
${VELK_PRODUCT_NAME} ${VELK_VERSION}, ${bits}-bit: notices of the code of others in this package

bin/velk_callcontrol.dll contains code of these libraries:
1. Boost, compiled in from its headers.
2. fmt, compiled in from its headers.
3. GCC's run-time libraries: the C++ standard library and libgcc, linked in.
4. MinGW-w64's C run time: its start-up code and extensions, linked in.
5. MinGW-w64's winpthreads, linked in.
${shipped}
Each section below gives the copyright and licence of one of them, as its package of the build's toolchain states
them. Section 3 ends with the GNU General Public License, version 3, to which it refers.

${rule}
1. Boost
${rule}

${boost}

${rule}
2. fmt
${rule}

${fmt}
${rule}
3. GCC: the C++ standard library (libstdc++) and libgcc
${rule}

${gcc}
${rule}
3. (continued) The GNU General Public License, version 3
${rule}

${gpl3}
${rule}
4. MinGW-w64's C run time
${rule}

${mingw}
${rule}
5. MinGW-w64's winpthreads
${rule}

${winpthreads}")
