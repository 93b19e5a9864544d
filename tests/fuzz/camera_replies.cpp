// A camera's reply, read as the answer to each kind of request. Input: a feature, then the reply.

#include "devicelib/protocols/ks_property.h"
#include "tests/fuzz/device_log.h"

namespace fuzz {
namespace {

using namespace norv::ruvo;
using Reply = std::vector<std::uint8_t>;

// A description holds its member size as 32 bits at byte 44 and the members themselves from byte
// 56.
constexpr std::size_t kMemberSizeAt = 44;
constexpr std::size_t kMemberAt = 56;
// No single signed byte can equal this, so a one-byte result that was never stored shows up.
constexpr std::int32_t kUntouched = 0x5A5A5A5A;

/// A result that could only come from bytes that the camera did not send is a finding.
template <class Number>
Number at(const Reply& reply, std::size_t offset) {
    // Has to precede the subscript below. It also catches a parser that reports success on a reply
    // too short to hold the number.
    FUZZ_CHECK(offset + sizeof(Number) <= reply.size());
    return Input({reinterpret_cast<const char*>(&reply[offset]), sizeof(Number)}).value<Number>();
}

// These two features are exempt from some comparisons: their default must be 0 whatever the reply
// says, and their minimum may differ from the one in the reply.
bool is_movement(video_feature_e feature) {
    return feature == video_feature_e::PanRelative || feature == video_feature_e::TiltRelative;
}

// A failed parse must leave all three members as they were. A successful one is read again here by
// member size: 3 means signed bytes for step, minimum and maximum, so 0x80 is -128, and 16 means
// 32-bit numbers at bytes 56, 64 and 68, with the four bytes at 60 not compared. Success with
// another size is a finding.
void check_range(video_feature_e feature, const Reply& reply) {
    video_feature_properties_t::range_t range{.minimum = kUntouched, .maximum = kUntouched, .step = kUntouched};
    if (ks::parse_range(feature, reply, range) != result_e::Success) {
        FUZZ_CHECK(range.minimum == kUntouched && range.maximum == kUntouched && range.step == kUntouched);
    } else if (at<std::uint32_t>(reply, kMemberSizeAt) == 3) {
        FUZZ_CHECK(range.step == at<std::int8_t>(reply, kMemberAt));
        FUZZ_CHECK(range.minimum == at<std::int8_t>(reply, kMemberAt + 1));
        FUZZ_CHECK(range.maximum == at<std::int8_t>(reply, kMemberAt + 2));
    } else {
        FUZZ_CHECK(at<std::uint32_t>(reply, kMemberSizeAt) == 16);
        FUZZ_CHECK(range.step == at<std::int32_t>(reply, kMemberAt));
        FUZZ_CHECK(range.minimum == at<std::int32_t>(reply, kMemberAt + 8) || is_movement(feature));
        FUZZ_CHECK(range.maximum == at<std::int32_t>(reply, kMemberAt + 12));
    }
}

void check_default(video_feature_e feature, const Reply& reply) {
    std::int32_t number = kUntouched;
    if (ks::parse_default(feature, reply, number) != result_e::Success) {
        FUZZ_CHECK(number == kUntouched);
    } else if (is_movement(feature)) {
        FUZZ_CHECK(number == 0);
    } else if (at<std::uint32_t>(reply, kMemberSizeAt) == 1) {
        FUZZ_CHECK(number == at<std::int8_t>(reply, kMemberAt));
    } else {
        FUZZ_CHECK(at<std::uint32_t>(reply, kMemberSizeAt) == 4 && number == at<std::int32_t>(reply, kMemberAt));
    }
}

// The request that would set the feature tells which layout its reply has. For an extension unit
// the value is the first byte, signed, and never automatic. Otherwise it is the 32-bit number at
// byte 24, and only a flag of exactly 1 at byte 28 means automatic.
void check_value(video_feature_e feature, const Reply& reply) {
    video_value_t setting{.feature = feature, .value = kUntouched};
    if (ks::get_value_from_union(reply, setting) != result_e::Success) {
        FUZZ_CHECK(setting.value == kUntouched && !setting.is_auto);
    } else if (ks::make_set_request(setting).is_extension_unit()) {
        FUZZ_CHECK(setting.value == at<std::int8_t>(reply, 0) && !setting.is_auto);
    } else {
        FUZZ_CHECK(setting.value == at<std::int32_t>(reply, 24));
        FUZZ_CHECK(setting.is_auto == (at<std::uint32_t>(reply, 28) == 1));
    }
}

}  // namespace

void run(Input input) {
    check_device_log();
    const auto feature = static_cast<video_feature_e>(input.byte());
    const Reply reply = to_block(input.rest());

    // Both low bits of the first byte must be set, so 3 and 7 count but 1 and 2 do not. The size
    // is tested first, which keeps an empty reply from being indexed.
    FUZZ_CHECK((ks::parse_support(feature, reply) == result_e::Success) == (reply.size() >= 40 && reply[0] % 4 == 3));
    FUZZ_CHECK(ks::parse_auto_capable(reply) == (reply.size() > 32 && reply[32] % 2 == 1));
    check_range(feature, reply);
    check_default(feature, reply);
    check_value(feature, reply);
}

std::vector<std::string> seeds() {
    // One byte, 43 zeros, the size and 8 zeros put the members at byte 56. Filled with 0x80, they
    // are negative and show a lost sign.
    const auto description = [](std::uint32_t member_size) {
        return bytes({3}) + std::string(kMemberSizeAt - 1, '\0') + value(member_size) + std::string(8, '\0') +
               std::string(member_size, '\x80');
    };
    std::vector<std::string> inputs;
    for (const auto feature : {video_feature_e::PanRelative, video_feature_e::Hue, video_feature_e::ZoomFactor}) {
        for (const std::string& reply :
             {description(16), description(4), description(3), description(1), std::string(40, '\1'), bytes({7})}) {
            inputs.push_back(static_cast<char>(feature) + reply);
        }
    }
    return inputs;
}

}  // namespace fuzz
