// A USB descriptor, read as a string descriptor and as a configuration. Input: the bytes that the hub returned.

#include "devicelib/io/usb_descriptors.h"

#include "tests/fuzz/harness.h"

namespace fuzz {
namespace {

using namespace norv::ruvo;

void check_as_string(const std::vector<std::uint8_t>& descriptor) {
    const std::size_t size = descriptor.size();
    const bool sound = size >= 2 && size % 2 == 0 && descriptor[0] == size && descriptor[1] == 3;
    FUZZ_CHECK((check_string_descriptor(descriptor) == descriptor_fault_e::None) == sound);

    std::u16string units;
    if (sound) {
        // The two header bytes make up one unit: 12 bytes hold 5 units. The text then ends at the
        // first NUL, so the second seed yields "A" and a surrogate pair without the "B".
        units.resize(size / 2 - 1);
        std::copy(descriptor.begin() + 2, descriptor.end(), reinterpret_cast<std::uint8_t*>(units.data()));
        units = units.substr(0, units.find(u'\0'));
    }
    // Each unit becomes one wide character, so a surrogate pair stays two. An unsound descriptor
    // must give an empty text.
    FUZZ_CHECK(string_descriptor_text(descriptor) == std::wstring(units.begin(), units.end()));
}

void check_as_configuration(const std::vector<std::uint8_t>& descriptor) {
    // Low byte first: 18, 0 is 18. Fewer than 9 bytes count as a total of 0.
    const std::size_t total = descriptor.size() < 9 ? 0 : descriptor[2] + 256 * descriptor[3];
    FUZZ_CHECK(configuration_total_length(descriptor) == total);

    // Testing the total first keeps an empty descriptor from being indexed.
    const bool sound = total >= 9 && total == descriptor.size() && descriptor[0] == 9 && descriptor[1] == 2;
    FUZZ_CHECK((check_configuration_descriptor(descriptor) == descriptor_fault_e::None) == sound);
}

}  // namespace

void run(Input input) {
    const std::vector<std::uint8_t> descriptor = to_block(input.rest());
    check_as_string(descriptor);
    check_as_configuration(descriptor);
}

std::vector<std::string> seeds() {
    return {
        bytes({4, 3, 0x09, 0x04}),
        bytes({12, 3, 'A', 0, 0x3D, 0xD8, 0x00, 0xDE, 0, 0, 'B', 0}),
        bytes({9, 2, 18, 0, 1, 1, 0, 0x80, 50, 9, 4, 0, 0, 1, 3, 0, 0, 0}),
    };
}

}  // namespace fuzz
