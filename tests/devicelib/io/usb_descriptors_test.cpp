#include "devicelib/io/usb_descriptors.h"

#include <gtest/gtest.h>

#include <vector>

namespace norv::ruvo {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(UsbDescriptors, AStringIsItsUnitsUpToTheFirstNul) {
    EXPECT_EQ(string_descriptor_text(Bytes{6, 3, 'A', 0, 0xAC, 0x20}), L"A\u20AC");
    EXPECT_EQ(string_descriptor_text(Bytes{8, 3, 'A', 0, 0, 0, 'B', 0}), L"A");
    EXPECT_EQ(check_string_descriptor(Bytes{2, 3}), descriptor_fault_e::None);
}

TEST(UsbDescriptors, ADescriptorThatIsCutOffAnywhereIsRefused) {
    const Bytes string{6, 3, 'A', 0, 'B', 0};
    for (auto end = string.begin(); end != string.end(); ++end) {
        EXPECT_EQ(string_descriptor_text(Bytes(string.begin(), end)), L"");
    }
    const Bytes configuration{9, 2, 11, 0, 1, 1, 0, 0x80, 50, 2, 0x21};
    EXPECT_EQ(check_configuration_descriptor(configuration), descriptor_fault_e::None);
    for (auto end = configuration.begin(); end != configuration.end(); ++end) {
        EXPECT_NE(check_configuration_descriptor(Bytes(configuration.begin(), end)), descriptor_fault_e::None);
    }
}

}  // namespace
}  // namespace norv::ruvo
