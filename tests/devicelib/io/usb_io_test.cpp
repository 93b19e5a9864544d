#include "devicelib/io/usb_io.h"

#include <gtest/gtest.h>

namespace norv::ruvo {
namespace {

using bytes_t = std::vector<uint8_t>;

bytes_t operator+(bytes_t head, const bytes_t& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

TEST(UsbIo, FindsAnInterfaceInAConfigurationDescriptor) {
    const bytes_t configuration{9, 2, 0, 0, 2, 1, 0, 0x80, 50};
    const bytes_t hid{9, 4, 0, 0, 1, 0x03, 0x01, 0, 0};
    const bytes_t endpoint{7, 5, 0x81, 3, 64, 0xFE, 0x01};  // Its last bytes look like the wanted class.
    const bytes_t dfu{9, 4, 5, 0, 0, 0xFE, 0x01, 2, 0};
    const bytes_t dfu_of_protocol_7{9, 4, 5, 0, 0, 0xFE, 0x01, 7, 0};

    const struct {
        const char* name;
        bytes_t descriptor;
        bool check_protocol;
        result_e result;
    } cases[] = {
        {"behind others", configuration + hid + endpoint + dfu, true, result_e::Success},
        {"any protocol", configuration + dfu_of_protocol_7, false, result_e::Success},
        {"wrong protocol", configuration + dfu_of_protocol_7, true, result_e::IoBadDescriptor},
        {"absent", configuration + hid + endpoint, true, result_e::IoNoInterface},
        {"empty", {}, true, result_e::IoNoInterface},
        {"cut short", configuration + bytes_t(dfu.begin(), dfu.end() - 1), true, result_e::IoNoInterface},
        {"length beyond the end", configuration + bytes_t{200, 5} + dfu, true, result_e::IoNoInterface},
        {"length zero", configuration + bytes_t{0, 5} + dfu, true, result_e::IoBadDescriptor},
        {"interface of another length", configuration + bytes_t{2, 4} + dfu, true, result_e::IoBadDescriptor},
    };
    constexpr uint8_t protocols[] = {1, 2};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        uint8_t number = 99;
        EXPECT_EQ(USBIO::find_interface_number(c.descriptor, 0xFE, 0x01, protocols, c.check_protocol, number),
                  c.result);
        EXPECT_EQ(number, c.result == result_e::Success ? 5 : 99);
    }
}

}  // namespace
}  // namespace norv::ruvo
