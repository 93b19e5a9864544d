# Everything that belongs to the maker. The defaults are made up and serve development only: a build that ships sets
# each of them, for example with `cmake --preset win32 -DVELK_USB_VENDOR_ID=0x...`. Lists are separated by semicolons.

# velk_setting(<name> <default> <description> FORM <words> PATTERN <regex> [COUNT <entries>])
function(velk_setting name default description)
    cmake_parse_arguments(PARSE_ARGV 3 arg "" "FORM;PATTERN;COUNT" "")
    set(${name} "${default}" CACHE STRING "${description} (${arg_FORM})")
    if(NOT arg_COUNT)
        set(arg_COUNT 1)
    endif()
    set(matching "${${name}}")
    list(LENGTH matching entries)
    list(FILTER matching INCLUDE REGEX "^(${arg_PATTERN})$")
    list(LENGTH matching well_formed)
    if(NOT entries EQUAL arg_COUNT OR NOT well_formed EQUAL arg_COUNT)
        # The value is not repeated, because some are secret.
        message(FATAL_ERROR "${name} must be ${arg_FORM}.")
    endif()
endfunction()

set(hex "[0-9A-Fa-f]")
string(REPEAT "${hex}" 4 hex4)
string(REPEAT "${hex}" 64 hex64)
string(REPEAT "[0-9A-F]" 4 upper4)
set(text "[^\"\\\n]+")
set(number "(0|[1-9][0-9]?[0-9]?[0-9]?|[1-5][0-9][0-9][0-9][0-9])")

velk_setting(VELK_PRODUCT_NAME "Velk Call Control" "The library's product name"
    FORM "a text without quotes, backslashes or semicolons" PATTERN "${text}")
velk_setting(VELK_VERSION "1.0.0.0" "The library's version"
    FORM "four numbers below 60000, separated by dots" PATTERN "${number}\\.${number}\\.${number}\\.${number}")
velk_setting(VELK_USB_VENDOR_ID "0x1234" "The maker's USB vendor id"
    FORM "0x and four hexadecimal digits" PATTERN "0x${hex4}")
velk_setting(VELK_DEVICE_PRODUCT_NAMES "Model A;Model B;Model C;Model D;Model E;Model F"
    "The model names of the product ids 0x0040, 0x0040, 0x002E, 0x0096, 0x0064 and 0x0065"
    FORM "six texts without quotes or backslashes" PATTERN "${text}" COUNT 6)
velk_setting(VELK_SERVICE_NAMES "NorvDeviceService;NorvUpdateService;NorvAudioAgent;NorvDeskAgent;NorvLinkAgent"
    "The maker's Windows services and agents that may hold a device"
    FORM "five texts without quotes or backslashes" PATTERN "${text}" COUNT 5)
velk_setting(VELK_TOOL_NAMES "flasher;inspector;tuner;probe" "The maker's desktop tools that may hold a device"
    FORM "four lower-case names" PATTERN "[a-z0-9_.-]+" COUNT 4)
velk_setting(VELK_TOOL_MUTEX_GUID "00000000-1111-2222-3333-444444444444" "The GUID in the names of the tools' mutexes"
    FORM "a GUID in upper case, without braces"
    PATTERN "${upper4}${upper4}-${upper4}-${upper4}-${upper4}-${upper4}${upper4}${upper4}")
velk_setting(VELK_COMPANION_KEY_BASE "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f"
    "The key base of the companion link, equal to the companion application's"
    FORM "64 hexadecimal digits" PATTERN "${hex64}")
velk_setting(VELK_COMPANION_KEY_MASK "a0a3a6a9acafb2b5b8bbbec1c4c7cacdd0d3d6d9dcdfe2e5e8ebeef1f4f7fafd"
    "The default key mask of the companion link, equal to the companion application's"
    FORM "64 hexadecimal digits" PATTERN "${hex64}")

if(VELK_USB_VENDOR_ID STREQUAL "0x0000")
    message(FATAL_ERROR "VELK_USB_VENDOR_ID must be other than 0x0000, which matches every vendor's devices.")
endif()

# The same values as C++ initialisers.
foreach(name VELK_DEVICE_PRODUCT_NAMES VELK_SERVICE_NAMES VELK_TOOL_NAMES)
    list(JOIN ${name} "\", L\"" joined)
    set(${name}_CXX "L\"${joined}\"")
endforeach()
foreach(name VELK_COMPANION_KEY_BASE VELK_COMPANION_KEY_MASK)
    string(REGEX REPLACE "(..)" "0x\\1, " ${name}_CXX "${${name}}")
endforeach()

foreach(header common/build_settings.h devicelib/base/build_settings.h)
    configure_file("${CMAKE_CURRENT_LIST_DIR}/../${header}.in" "generated/${header}" @ONLY)
endforeach()
