# Inspects the built DLL: cmake -DOBJDUMP=<tool> -DDLL=<file> [-DRUNTIME_IMPORTS=<DLL>;...] -P check_dll.cmake
# RUNTIME_IMPORTS names the compiler's run-time DLLs that it must import, and that ship with it.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND "${OBJDUMP}" -p "${DLL}" OUTPUT_VARIABLE report COMMAND_ERROR_IS_FATAL ANY)

string(REGEX MATCH "Name Pointer\\] Table\n(\t[^\n]*\n)*" exports "${report}")
string(REGEX MATCHALL "[^ \n]+\n" exports "${exports}")
list(TRANSFORM exports STRIP)
list(POP_FRONT exports)
set(expected CreateCallControlInstance CreateCallControlInterfaceWithSequenceHeadsetEvents CreatePlatformInterface
    CreateTelephonyPageCallControlInterface)
if(NOT exports STREQUAL expected)
    message(SEND_ERROR "${DLL} must export the four factories and nothing else, but exports: ${exports}")
endif()

string(TOLOWER "${report}" report)
string(REGEX MATCHALL "dll name: [^\n]+" imports "${report}")
list(FILTER imports EXCLUDE REGEX ": (advapi32|bcrypt|cfgmgr32|hid|kernel32|msvcrt|ntdll|ole32|oleaut32|user32)\\.dll$")
string(TOLOWER "${RUNTIME_IMPORTS}" runtime_imports)
list(TRANSFORM runtime_imports PREPEND "dll name: ")
if(NOT imports STREQUAL runtime_imports)
    message(SEND_ERROR "${DLL} may import only what Windows has and the run time that ships with it, "
        "${RUNTIME_IMPORTS}, but imports: ${imports}")
endif()

if(NOT report MATCHES "entry: id: 0x0+10,")
    message(SEND_ERROR "${DLL} has no version resource")
endif()
