/*
 * Checks the parts that rest on Windows itself: loading libraries, mapping system error numbers to
 * results, and converting text by code page. The first test watches the process's module list from
 * outside the handles, while the error test goes through the calling thread's last error.
 */
#include <gmock/gmock.h>
#include <windows.h>

#include "devicelib/base/exception.h"
#include "devicelib/base/library_handle.h"
#include "devicelib/base/text.h"
#include "tests/devicelib/recording_sink.h"

namespace norv::ruvo {
namespace {

TEST(LibraryHandle, KeepsALibraryLoadedForItsLifetime) {
    // The library must not be loaded beforehand, or its absence at the end could not be expected.
    ASSERT_EQ(GetModuleHandleW(L"version.dll"), nullptr);
    {
        const LibraryHandle library(L"version.dll");
        ASSERT_NE(library.get(), nullptr);
        EXPECT_EQ(library.get(), GetModuleHandleW(L"version.dll"));
        // Takes over the reference that the load call added. Windows counts loads, so both handles
        // must release theirs before the module goes away.
        const LibraryHandle adopted(LoadLibraryW(L"version.dll"));
    }
    EXPECT_EQ(GetModuleHandleW(L"version.dll"), nullptr);
}

TEST(LibraryHandle, AMissingLibraryIsLoggedWithTheSystemsError) {
    test::RecordingSink log;
    EXPECT_EQ(LibraryHandle(L"no_such.dll").get(), nullptr);
    EXPECT_THAT(log.lines().all(),
                testing::ElementsAre(testing::AllOf(
                    testing::StartsWith("error []: LibraryHandle:Unable to load library: 'no_such.dll': "),
                    testing::EndsWith(" (0x7e)"))));
}

TEST(WindowsErrors, TheNumbersAreThoseOfTheSystem) {
    const std::pair<result_e, std::vector<DWORD>> cases[] = {
        {result_e::DeviceRemoved,
         {ERROR_FILE_NOT_FOUND, ERROR_DEV_NOT_EXIST, ERROR_DEVICE_NOT_CONNECTED, ERROR_DEVICE_REMOVED}},
        {result_e::IoError, {ERROR_INVALID_DATA, ERROR_GEN_FAILURE}},
        {result_e::IoCRCError, {ERROR_CRC}},
        {result_e::InvalidParameter, {ERROR_INVALID_PARAMETER}},
        {result_e::IoTimedOut, {ERROR_SEM_TIMEOUT, WAIT_TIMEOUT}},
        {result_e::IoAborted, {ERROR_OPERATION_ABORTED}},
        {result_e::IoPending, {ERROR_IO_PENDING}},
        {result_e::IoNotFound, {ERROR_NOT_FOUND, ERROR_SET_NOT_FOUND}},
    };
    for (const auto& [result, errors] : cases) {
        for (const DWORD error : errors) {
            // Set right before it is read, since other system calls may overwrite the thread's
            // last error.
            SetLastError(error);
            EXPECT_EQ(ruvo_system_error(last_error_code(), L"").get_code(), result) << error;
        }
    }
}

TEST(CodePages, ConvertsOtherCodePagesAndThrowsForAnUnknownOne) {
    std::wstring wide;
    std::string narrow;
    // 0x80 is the euro sign in code page 1252 but a control character in Latin-1, so this tells
    // the two apart.
    multibyte_to_wide("\x80\xe9", wide, 1252);
    EXPECT_EQ(wide, L"\u20ac\u00e9");
    wide_to_multibyte(wide, narrow, 1252);
    EXPECT_EQ(narrow, "\x80\xe9");
    // An unknown code page throws a different type in each direction.
    EXPECT_THROW(multibyte_to_wide("a", wide, 12345), std::system_error);
    EXPECT_THROW(wide_to_multibyte(L"a", narrow, 12345), std::invalid_argument);
}

}  // namespace
}  // namespace norv::ruvo
