cmake_minimum_required(VERSION 3.25)

function(expect_refusal name value)
    execute_process(COMMAND ${CMAKE_COMMAND} "-D${name}=${value}" -P "${ROOT}/cmake/settings.cmake"
        RESULT_VARIABLE failed ERROR_VARIABLE complaint)
    if(NOT failed OR NOT complaint MATCHES "${name} must be")
        message(SEND_ERROR "${name}=${value} was not refused: ${complaint}")
    endif()
endfunction()

expect_refusal(VELK_USB_VENDOR_ID 0x12345)
expect_refusal(VELK_USB_VENDOR_ID 0x0000)
expect_refusal(VELK_VERSION 1.2.3)
expect_refusal(VELK_PRODUCT_NAME "a \"quoted\" name")
expect_refusal(VELK_TOOL_NAMES "one;two;three")
expect_refusal(VELK_TOOL_MUTEX_GUID "")
expect_refusal(VELK_COMPANION_KEY_BASE 0011)
