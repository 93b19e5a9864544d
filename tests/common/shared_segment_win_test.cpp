#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <windows.h>
#include <winternl.h>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <string_view>

#include "common/shared_segment.h"
#include "tests/sim/windows/redirection.h"
#include "tests/support/child_process.h"

namespace velk::common {
namespace {

// Steps of a removal that fail without setting the last error, as system functions of these kinds do.

bool refusing_renames = false;

/// Boost removes an object by renaming it first, through a function that it looks up on its first removal in the
/// process and then keeps: a redirection made after any earlier removal never sees the rename, so the test runs in a
/// process of its own.
NTSTATUS NTAPI refuse_renaming(HANDLE file, PIO_STATUS_BLOCK io, PVOID information, ULONG length,
                               FILE_INFORMATION_CLASS kind) {
    if (refusing_renames && kind == FileRenameInformation) {
        return static_cast<NTSTATUS>(0xC0000022L);  // access denied
    }
    return sim::original<refuse_renaming>(file, io, information, length, kind);
}

/// Where the folder of shared objects is.
LSTATUS WINAPI refuse_shell_folders(HKEY key, LPCSTR subkey, DWORD options, REGSAM access, PHKEY result) {
    if (subkey != nullptr && std::string_view(subkey).ends_with("\\Shell Folders")) {
        return ERROR_ACCESS_DENIED;
    }
    return sim::original<refuse_shell_folders>(key, subkey, options, access, result);
}

/// What Remove says, in words.
std::string RemovalOf(const std::string& name) {
    try {
        return CSharedSegment::Remove(name) ? "removed" : "not found";
    } catch (const CSharedMemoryError& error) {
        EXPECT_EQ(error.GetReason(), CSharedMemoryError::Reason::Other);
        return error.what();
    }
}

/// Runs `check` in a new process of this program, which runs nothing else, and fails with what `check` found wrong.
void InAProcessOfItsOwn(const std::function<void()>& check) {
    const auto run_and_report = [&] {
        testing::TestPartResultArray failures;
        {
            const testing::ScopedFakeTestPartResultReporter reporter(&failures);
            check();
        }
        // The child's own reports go nowhere; what it writes to its standard error comes with the parent's failure.
        for (int i = 0; i < failures.size(); ++i) {
            std::cerr << failures.GetTestPartResult(i) << std::endl;
        }
        std::exit(failures.size() == 0 ? 0 : 1);
    };
    EXPECT_EXIT(run_and_report(), testing::ExitedWithCode(0), "");
}

TEST(SharedSegmentRemoval, ThatFailsWithoutAReasonSaysSoAndIsNeverTakenForNotFound) {
    InAProcessOfItsOwn([] {
        const struct {
            sim::Hook refusal;
            const char* step;
        } kRefusals[] = {
            {SIM_HOOK(NtSetInformationFile, refuse_renaming), "renaming the object"},
            {SIM_HOOK(RegOpenKeyExA, refuse_shell_folders), "finding the folder"},
        };
        const std::string name = "SharedSegmentRemoval" + std::to_string(test::current_process_id());

        for (const auto& [refusal, step] : kRefusals) {
            for (const DWORD older : {ERROR_SUCCESS, ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND}) {
                SCOPED_TRACE(testing::Message() << step << ", after an error " << older);
                CSharedSegment::Create(name, 16, SharedAccess::Default);
                {
                    sim::Redirection redirection({refusal});
                    redirection.redirect(GetModuleHandleW(nullptr));
                    refusing_renames = true;
                    SetLastError(older);
                    EXPECT_EQ(RemovalOf(name), "the object could not be removed, and the system did not say why");
                    refusing_renames = false;
                }
                ASSERT_TRUE(CSharedSegment::Remove(name)) << "the object went despite the refusal";
            }
        }
    });
}

}  // namespace
}  // namespace velk::common
