#include "devicelib/protocols/ks_property.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "devicelib/base/exception.h"
#include "devicelib/base/log.h"

namespace norv::ruvo::ks {
namespace {

static_assert(std::endian::native == std::endian::little, "requests and replies are copied as they lie in memory");

constexpr std::uint32_t flag_auto = 1;
constexpr std::uint32_t flag_manual = 2;

struct property_set_t {
    guid_t guid;
    std::int32_t node;  ///< 0 for the sets of Windows, which are addressed without one.
};

// PROPSETID_VIDCAP_CAMERACONTROL, PROPSETID_VIDCAP_VIDEOPROCAMP and the maker's two extension units.
constexpr property_set_t camera{{0xC6E13370, 0x30AC, 0x11D0, {0xA1, 0x8C, 0x00, 0xA0, 0xC9, 0x11, 0x89, 0x56}}, 0};
constexpr property_set_t picture{{0xC6E13360, 0x30AC, 0x11D0, {0xA1, 0x8C, 0x00, 0xA0, 0xC9, 0x11, 0x89, 0x56}}, 0};
constexpr property_set_t unit_a{{0xA7A6A934, 0x3A4A, 0x4351, {0x85, 0xF4, 0x04, 0x2E, 0xF2, 0xCD, 0xCA, 0xAB}}, 4};
constexpr property_set_t unit_b{{0x0C34DF1C, 0x33EC, 0x427A, {0xA6, 0x69, 0x29, 0x2B, 0xAB, 0x69, 0xD9, 0x8F}}, 8};

struct property_t {
    video_feature_e feature;
    const property_set_t* set;
    std::uint32_t id;
    bool readable = true;
};

constexpr bool write_only = false;

constexpr property_t properties[] = {
    {video_feature_e::ScanningMode, &camera, 7, write_only},
    {video_feature_e::AutoExposureMode, &camera, 4},
    {video_feature_e::AutoExposurePriority, &camera, 19, write_only},
    {video_feature_e::ExposureTimeAbsolute, &camera, 4},
    {video_feature_e::ExposureTimeRelative, &camera, 14, write_only},
    {video_feature_e::ZoomAbsolute, &camera, 3},
    {video_feature_e::ZoomRelative, &camera, 13},
    {video_feature_e::PanAbsolute, &camera, 0},
    {video_feature_e::TiltAbsolute, &camera, 1},
    {video_feature_e::PanRelative, &camera, 10},
    {video_feature_e::TiltRelative, &camera, 11},
    {video_feature_e::Brightness, &picture, 0},
    {video_feature_e::Contrast, &picture, 1},
    {video_feature_e::Hue, &picture, 2},
    {video_feature_e::Saturation, &picture, 3},
    {video_feature_e::Sharpness, &picture, 4},
    {video_feature_e::Gamma, &picture, 5},
    {video_feature_e::WhiteBalanceTemperature, &picture, 7},
    {video_feature_e::BacklightCompensation, &picture, 8},
    {video_feature_e::Gain, &picture, 9},
    {video_feature_e::DigitalMultiplier, &picture, 10, write_only},
    {video_feature_e::DigitalMultiplierLimit, &picture, 11, write_only},
    {video_feature_e::WhiteBalanceComponent, &picture, 12, write_only},
    {video_feature_e::PowerlineFrequency, &picture, 13},
    {video_feature_e::IntelligentFramingMaximumZoom, &unit_a, 5},
    {video_feature_e::ExposureCompensation, &unit_a, 11},
    {video_feature_e::BlueGainTuning, &unit_a, 14},
    {video_feature_e::RedGainTuning, &unit_a, 15},
    {video_feature_e::IntelligentFraming, &unit_a, 17},
    {video_feature_e::VerticalFlip, &unit_a, 24},
    {video_feature_e::HorizontalFlip, &unit_a, 25},
    {video_feature_e::IntelligentFramingSpeed, &unit_b, 15},
    {video_feature_e::IntelligentFramingMovement, &unit_b, 16},
    {video_feature_e::IntelligentFramingFramingSize, &unit_b, 17},
    {video_feature_e::ZoomFactor, &unit_b, 18},
};

const property_t* find_property(video_feature_e feature) {
    const auto found = std::find_if(std::begin(properties), std::end(properties),
                                    [&](const property_t& property) { return property.feature == feature; });
    return found != std::end(properties) ? found : nullptr;
}

/// KSPROPERTY_DESCRIPTION.
struct description_t {
    std::uint32_t access_flags;
    std::uint32_t description_size;
    std::array<std::uint8_t, 24> value_type;
    std::uint32_t members_list_count;
    std::uint32_t reserved;
};
static_assert(sizeof(description_t) == 40);

/// A description and a KSPROPERTY_MEMBERSHEADER. The member follows.
struct members_head_t {
    description_t description;
    std::uint32_t members_flags;
    std::uint32_t members_size;
    std::uint32_t members_count;
    std::uint32_t flags;
};
static_assert(sizeof(members_head_t) == 56 && offsetof(members_head_t, members_size) == 44);

/// KSPROPERTY_STEPPING_LONG.
struct long_range_t {
    std::int32_t step;
    std::uint32_t reserved;
    std::int32_t minimum;
    std::int32_t maximum;
};
static_assert(sizeof(long_range_t) == 16 && offsetof(long_range_t, minimum) == 8);
static_assert(sizeof(members_head_t) + sizeof(long_range_t) == description_reply_size);

/// The range of an extension unit's control.
struct byte_range_t {
    std::int8_t step;
    std::int8_t minimum;
    std::int8_t maximum;
};
static_assert(sizeof(byte_range_t) == 3);

/// The record at the start of `bytes`, with zeros for what is missing.
template <class Record>
Record read(reply_t bytes) {
    Record record{};
    if (!bytes.empty()) {
        std::memcpy(&record, bytes.data(), std::min(bytes.size(), sizeof record));
    }
    return record;
}

/// The size of the member that a reply announces, or 0 when it ends too early to announce one.
std::uint32_t announced_size(reply_t reply) {
    return reply.size() >= sizeof(members_head_t) ? read<members_head_t>(reply).members_size : 0;
}

template <class Member>
Member read_member(reply_t reply) {
    return read<Member>(reply.subspan(sizeof(members_head_t)));
}

/// Whether the reply holds its head and a member of `member_size`; if not, `too_short` is logged.
bool check_size(video_feature_e feature, reply_t reply, std::size_t member_size, const wchar_t* too_short) {
    const std::size_t needed = sizeof(members_head_t) + member_size;
    if (reply.size() < needed) {
        log_error(too_short, feature, result_e::Success, reply.size(), needed);
    }
    return reply.size() >= needed;
}

/// Cameras describe these by their speed alone; the sign of a value is the direction.
bool is_relative_movement(video_feature_e feature) {
    return feature == video_feature_e::PanRelative || feature == video_feature_e::TiltRelative;
}

std::int32_t opposite(std::int32_t value) {
    return -std::max(value, -std::numeric_limits<std::int32_t>::max());
}

}  // namespace

request_t get_ks_property_all(const video_value_t& setting, std::uint32_t flags) {
    log_trace(L"WindowsVideoSettings::get_ks_property_all feature={}, flags={}", setting.feature, flags);
    const property_t* property = find_property(setting.feature);
    if (property == nullptr) {
        if (setting.feature == video_feature_e::ResetAllSettings) {
            log_critical(L"WindowsVideoSettings::get_ks_property_all ResetAllSettings is a command not a property");
        } else {
            log_critical(L"WindowsVideoSettings::get_ks_property_all Unknown video feature {}", setting.feature);
        }
        throw ruvo_exception(result_e::InvalidParameter,
                             format_text(L"get_ks_property_all: Unknown video feature {}", setting.feature));
    }
    const bool to_node = property->set->node != 0;
    request_t request{};
    request.set = property->set->guid;
    request.id = property->id;
    request.flags = to_node ? flags | type_topology : flags;
    request.value_or_node = to_node ? property->set->node : setting.value;
    return request;
}

request_t make_set_request(const video_value_t& setting) {
    request_t request = get_ks_property_all(setting, type_set);
    if (!request.is_extension_unit()) {
        request.control_flags = setting.is_auto ? flag_auto : flag_manual;
        if (setting.is_auto) {
            request.value_or_node = setting.value != 0 ? 1 : 0;
        }
    }
    return request;
}

result_e parse_support(video_feature_e feature, reply_t reply) {
    if (reply.size() < sizeof(description_t)) {
        log_error(L"WindowsVideoSettings::is_feature_supported: feature='{}' not supported, wrong packet size={}",
                  feature, reply.size());
        return result_e::CommandUnexpectedPacket;
    }
    const std::uint32_t access = read<description_t>(reply).access_flags;
    if ((access & type_get) == 0 || (access & type_set) == 0) {
        log_information(
            L"WindowsVideoSettings::is_feature_supported: feature='{}', flags={}, doesn't support get and set, return not supported",
            feature, access);
        return result_e::FeatureUnsupported;
    }
    return result_e::Success;
}

result_e parse_range(video_feature_e feature, reply_t reply, video_feature_properties_t::range_t& range) {
    const std::uint32_t size = announced_size(reply);
    const bool known = size == sizeof(long_range_t) || size == sizeof(byte_range_t);
    if (!check_size(
            feature, reply, known ? size : 0,
            L"WindowsVideoSettings::get_feature_properties failed to get range for {}, result {}, size {}, minimum size {}")) {
        return result_e::GenericFailure;
    }
    if (!known) {
        log_critical(
            L"WindowsVideoSettings::get_feature_properties failed to parse range for {}, result {}, member size {}",
            feature, result_e::Success, size);
        return result_e::GenericFailure;
    }
    if (size == sizeof(long_range_t)) {
        const auto member = read_member<long_range_t>(reply);
        range = {.minimum = is_relative_movement(feature) ? opposite(member.maximum) : member.minimum,
                 .maximum = member.maximum,
                 .step = member.step};
    } else {
        const auto member = read_member<byte_range_t>(reply);
        range = {.minimum = member.minimum, .maximum = member.maximum, .step = member.step};
    }
    log_debug(L"WindowsVideoSettings::get_feature_properties min={}", range.minimum);
    log_debug(L"WindowsVideoSettings::get_feature_properties max={}", range.maximum);
    log_debug(L"WindowsVideoSettings::get_feature_properties step={}", range.step);
    return result_e::Success;
}

result_e parse_default(video_feature_e feature, reply_t reply, std::int32_t& default_value) {
    const std::uint32_t size = is_relative_movement(feature) ? 0 : announced_size(reply);
    const bool known = size == sizeof(std::int32_t) || size == sizeof(std::int8_t);
    if (!check_size(
            feature, reply, known ? size : 0,
            L"WindowsVideoSettings::get_feature_properties failed to get default for {}, result {}, size {}, minimum size {}")) {
        return result_e::GenericFailure;
    }
    if (is_relative_movement(feature)) {
        default_value = 0;
    } else if (known) {
        default_value =
            size == sizeof(std::int32_t) ? read_member<std::int32_t>(reply) : read_member<std::int8_t>(reply);
    } else {
        log_critical(L"WindowsVideoSettings::get_feature_properties failed to parse default, result={}",
                     result_e::Success);
        return result_e::GenericFailure;
    }
    log_debug(L"WindowsVideoSettings::get_feature_properties default={}", default_value);
    return result_e::Success;
}

bool parse_auto_capable(reply_t reply) {
    // An extension unit answers with its one byte, and has no automatic mode.
    return (read<request_t>(reply).capabilities & flag_auto) != 0;
}

result_e get_value_from_union(reply_t reply, video_value_t& setting) {
    const property_t* property = find_property(setting.feature);
    if (property == nullptr || !property->readable) {
        log_critical(L"WindowsVideoSettings::get_value_from_union Unknown video feature={}", setting.feature);
        return result_e::GenericFailure;
    }
    const bool from_node = property->set->node != 0;
    if (reply.size() != (from_node ? sizeof(std::int8_t) : sizeof(request_t))) {
        log_critical(property->set == &camera
                         ? L"WindowsVideoSettings::get_value_from_union wrong return for CAMERACONTROL_S size {}"
                         : L"WindowsVideoSettings::get_value_from_union Wrong return size={}",
                     reply.size());
        return result_e::GenericFailure;
    }
    const auto record = read<request_t>(reply);
    setting.value = from_node ? read<std::int8_t>(reply) : record.value_or_node;
    setting.is_auto = record.control_flags == flag_auto;
    return result_e::Success;
}

}  // namespace norv::ruvo::ks
