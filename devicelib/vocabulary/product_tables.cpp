#include "devicelib/vocabulary/product_tables.h"

#include <algorithm>
#include <array>
#include <utility>

namespace norv::ruvo {
namespace {

using Span = product_span_e;
using Role = device_role_e;

constexpr std::uint16_t maker = build_settings::usb_vendor_id;

constexpr int no_list = 0;

/// The product's id with `recovery_product_bit` set is in the same span and list, but has no role.
constexpr unsigned has_recovery_form = 1;

/// The product is in `Span::AudioMode` besides its own span.
constexpr unsigned has_audio_mode = 2;

struct product_t {
    std::uint16_t id;
    Span span;
    int list;  ///< The number of its supported-device list.
    Role role;
    unsigned traits = 0;
};

// Every span, list and role derives from this table.
constexpr product_t products[] = {
    {0x0092, Span::Unclassified, 1, Role::Unknown},
    {0x0600, Span::Camera, no_list, Role::Camera},
    {0x0601, Span::Camera, no_list, Role::Camera},
    {0x0602, Span::Camera, no_list, Role::Camera},
    {0x0074, Span::Kel, 2, Role::Busylight},
    {0x002D, Span::CallControlA, 2, Role::Dongle, has_recovery_form},
    {0x008E, Span::CallControlA, 2, Role::Dongle, has_recovery_form},
    {0xFF81, Span::CallControlA, 2, Role::Dongle},
    {0xFFFF, Span::CallControlA, 2, Role::Unknown},
    {0x002E, Span::CallControlA, 2, Role::Unknown, has_recovery_form},
    {0x0030, Span::CallControlA, 2, Role::Unknown},
    {0x003F, Span::CallControlA, 2, Role::Speakerphone},
    {0x0040, Span::CallControlA, 2, Role::Unknown, has_recovery_form},
    {0x0041, Span::CallControlA, 2, Role::Speakerphone},
    {0x0042, Span::CallControlA, 2, Role::Speakerphone},
    {0x0043, Span::CallControlA, 2, Role::Speakerphone},
    {0x0064, Span::CallControlA, 2, Role::Unknown, has_recovery_form},
    {0x0065, Span::CallControlA, 2, Role::Unknown, has_recovery_form},
    {0x0066, Span::CallControlA, 2, Role::Speakerphone},
    {0x0067, Span::CallControlA, 2, Role::Speakerphone},
    {0x006D, Span::CallControlA, 2, Role::Speakerphone, has_recovery_form},
    {0x0093, Span::CallControlA, 2, Role::Speakerphone, has_recovery_form},
    {0x0095, Span::CallControlA, 2, Role::Speakerphone, has_recovery_form},
    {0x0096, Span::CallControlA, 2, Role::Microphone, has_recovery_form},
    {0x00C8, Span::CallControlA, 2, Role::Headset, has_recovery_form},
    {0x00CC, Span::CallControlA, 2, Role::Speakerphone, has_recovery_form},
    {0x010A, Span::CallControlA, 5, Role::Headset, has_recovery_form},
    {0x010B, Span::CallControlA, 5, Role::Headset, has_recovery_form},
    {0x010E, Span::CallControlA, 3, Role::Dongle, has_recovery_form},
    {0x010F, Span::CallControlA, 3, Role::Dongle, has_recovery_form},
    {0x0112, Span::CallControlA, 5, Role::Headset, has_recovery_form},
    {0x0113, Span::CallControlA, 5, Role::Headset, has_recovery_form},
    {0x0180, Span::CallControlA, 2, Role::Headset, has_recovery_form},
    {0x0181, Span::CallControlA, 2, Role::Headset, has_recovery_form},
    {0x0182, Span::CallControlA, 2, Role::Headset, has_recovery_form},
    {0x0183, Span::CallControlA, 2, Role::Headset, has_recovery_form},
    {0x0184, Span::CallControlA, 2, Role::Headset, has_recovery_form},
    {0x0185, Span::CallControlA, 2, Role::Headset, has_recovery_form},
    {0x0186, Span::CallControlA, 2, Role::Headset, has_recovery_form},
    {0x0187, Span::CallControlA, 2, Role::Headset, has_recovery_form},
    {0x0188, Span::CallControlA, 2, Role::Headset, has_recovery_form},
    {0x0189, Span::CallControlA, 2, Role::Dongle, has_recovery_form},
    {0x018A, Span::CallControlA, 2, Role::Dongle, has_recovery_form},
    {0x018B, Span::CallControlA, 2, Role::Headset, has_recovery_form},
    {0x018C, Span::CallControlA, 2, Role::Headset, has_recovery_form},
    {0x018D, Span::CallControlA, 2, Role::Headset, has_recovery_form},
    {0x018E, Span::CallControlA, 2, Role::Headset, has_recovery_form},
    {0x018F, Span::CallControlA, 2, Role::Headset, has_recovery_form},
    {0x0190, Span::CallControlA, 2, Role::Headset, has_recovery_form},
    {0x0191, Span::CallControlA, 2, Role::Headset, has_recovery_form},
    {0x0192, Span::CallControlA, 2, Role::Headset, has_recovery_form},
    {0x0195, Span::CallControlA, 2, Role::Unknown, has_recovery_form},
    {0x0196, Span::CallControlA, 2, Role::Unknown, has_recovery_form},
    {0x019C, Span::CallControlA, 2, Role::Headset, has_recovery_form},
    {0x019D, Span::CallControlA, 2, Role::Headset, has_recovery_form},
    {0x019E, Span::CallControlA, 2, Role::Headset, has_recovery_form},
    {0x019F, Span::CallControlA, 2, Role::Headset, has_recovery_form},
    {0x0380, Span::CallControlA, 2, Role::Speakerphone, has_recovery_form},
    {0x0381, Span::CallControlA, 2, Role::Speakerphone, has_recovery_form},
    {0x0382, Span::CallControlA, 2, Role::Dongle, has_recovery_form},
    {0x0383, Span::CallControlA, 2, Role::Dongle, has_recovery_form},
    {0x0384, Span::CallControlA, 2, Role::Speakerphone, has_recovery_form},
    {0x0385, Span::CallControlA, 2, Role::Speakerphone, has_recovery_form},
    {0x0386, Span::CallControlA, 2, Role::Speakerphone, has_recovery_form},
    {0x0387, Span::CallControlA, 2, Role::Unknown, has_recovery_form},
    {0x0388, Span::CallControlA, 2, Role::Unknown, has_recovery_form},
    {0x0389, Span::CallControlA, 2, Role::Headset, has_recovery_form},
    {0x0501, Span::CallControlA, 2, Role::Unknown},
    {0x0880, Span::CallControlA, 2, Role::TrueWirelessEarbud},
    {0x0881, Span::CallControlA, 2, Role::Dongle},
    {0x0884, Span::CallControlA, 2, Role::Unknown, has_recovery_form},
    {0x0886, Span::CallControlA, 2, Role::Unknown},
    {0x3500, Span::CallControlA, 4, Role::Unknown, has_recovery_form},
    {0x0045, Span::CallControlB, 2, Role::Unknown},
    {0x0076, Span::CallControlB, 2, Role::Unknown, has_audio_mode},
    {0x0077, Span::CallControlB, 2, Role::Unknown, has_audio_mode},
    {0x0078, Span::CallControlB, 2, Role::Unknown},
    {0x0079, Span::CallControlB, 2, Role::Unknown, has_audio_mode},
    {0x007A, Span::CallControlB, 2, Role::Unknown, has_audio_mode},
    {0x007B, Span::CallControlB, 2, Role::Unknown, has_audio_mode},
    {0x007C, Span::CallControlB, 2, Role::Unknown, has_audio_mode},
    {0x007D, Span::CallControlB, 2, Role::Unknown},
    {0x007E, Span::CallControlB, 2, Role::Unknown},
    {0x007F, Span::CallControlB, 2, Role::Unknown, has_audio_mode},
    {0x0080, Span::CallControlB, 2, Role::Unknown, has_audio_mode},
    {0x0081, Span::CallControlB, 2, Role::Unknown},
    {0x009C, Span::CallControlB, 2, Role::Dongle},
    {0x00A2, Span::CallControlB, 2, Role::Unknown, has_audio_mode},
    {0x00A3, Span::CallControlB, 2, Role::Unknown, has_audio_mode},
    {0x00A4, Span::CallControlB, 2, Role::Unknown, has_audio_mode},
    {0x00A5, Span::CallControlB, 2, Role::Unknown},
    {0x00A6, Span::CallControlB, 2, Role::Unknown},
    {0x00A7, Span::CallControlB, 2, Role::Unknown},
    {0x00A8, Span::CallControlB, 2, Role::Unknown, has_audio_mode},
    {0x00A9, Span::CallControlB, 2, Role::Unknown, has_audio_mode},
    {0x00AA, Span::CallControlB, 2, Role::Unknown},
    {0x00AE, Span::CallControlB, 2, Role::Unknown},
    {0x740A, Span::CallControlB, 2, Role::Unknown},
    {0x0052, Span::Quor, 2, Role::Unknown, has_recovery_form},
    {0x0054, Span::Quor, 2, Role::Unknown, has_recovery_form},
    {0x00B7, Span::Quor, 2, Role::Unknown, has_recovery_form},
    {0x00B8, Span::Quor, 2, Role::Unknown, has_recovery_form},
    {0x00BB, Span::Quor, 2, Role::Unknown, has_recovery_form},
    {0x00BC, Span::Quor, 2, Role::Unknown, has_recovery_form},
    {0x00CE, Span::Quor, 2, Role::Unknown},
    {0x00CF, Span::Quor, 2, Role::Unknown},
    {0x00D0, Span::Quor, 2, Role::Unknown},
    {0xF2F7, Span::Ykush, 6, Role::Unknown},
    {0xF11B, Span::Ykush, 6, Role::Unknown},
    {0xF0CD, Span::Ykush, 6, Role::Unknown},
    {0x0026, Span::CallControlC, 2, Role::Unknown},
    {0x0027, Span::CallControlC, 2, Role::Unknown},
    {0x0028, Span::CallControlC, 2, Role::Unknown},
    {0x0029, Span::CallControlC, 2, Role::Unknown},
    {0x002A, Span::CallControlC, 2, Role::Unknown},
    {0x002B, Span::CallControlC, 2, Role::Unknown},
    {0x0032, Span::CallControlC, 2, Role::Unknown},
    {0x0033, Span::CallControlC, 2, Role::Unknown},
    {0x0034, Span::CallControlC, 2, Role::Unknown},
    {0x0035, Span::CallControlC, 2, Role::Unknown},
    {0x0036, Span::CallControlC, 2, Role::Unknown},
    {0x0037, Span::CallControlC, 2, Role::Unknown},
    {0x0038, Span::CallControlC, 2, Role::Unknown},
    {0x0039, Span::CallControlC, 2, Role::Unknown},
    {0x003A, Span::CallControlC, 2, Role::Unknown},
    {0x003C, Span::CallControlC, 2, Role::Unknown},
    {0x003D, Span::CallControlC, 2, Role::Unknown},
    {0x004D, Span::CallControlC, 2, Role::Unknown},
    {0x004E, Span::CallControlC, 2, Role::Unknown},
    {0x004F, Span::CallControlC, 2, Role::Unknown},
    {0x0050, Span::CallControlC, 2, Role::Unknown},
    {0x0051, Span::CallControlC, 2, Role::Unknown},
    {0x0058, Span::CallControlC, 2, Role::Unknown},
    {0x0059, Span::CallControlC, 2, Role::Unknown},
    {0x005A, Span::CallControlC, 2, Role::Unknown},
    {0x005B, Span::CallControlC, 2, Role::Unknown},
    {0x005C, Span::CallControlC, 2, Role::Unknown},
    {0x0060, Span::CallControlC, 2, Role::Unknown},
    {0x0061, Span::CallControlC, 2, Role::Unknown},
    {0x0062, Span::CallControlC, 2, Role::Unknown},
    {0x006B, Span::CallControlC, 2, Role::Unknown},
    {0x0072, Span::CallControlC, 2, Role::Unknown},
    {0x0082, Span::CallControlC, 2, Role::Unknown},
    {0x0083, Span::CallControlC, 2, Role::Unknown},
    {0x0084, Span::CallControlC, 2, Role::Unknown},
    {0x0085, Span::CallControlC, 2, Role::Unknown},
    {0x0086, Span::CallControlC, 2, Role::Unknown},
    {0x0087, Span::CallControlC, 2, Role::Unknown},
    {0x0090, Span::CallControlC, 2, Role::Unknown},
    {0x0091, Span::CallControlC, 2, Role::Unknown},
    {0x0099, Span::CallControlC, 2, Role::Unknown},
    {0x00C9, Span::CallControlC, 2, Role::Unknown},
    {0x00CA, Span::CallControlC, 2, Role::Unknown},
    {0x00CB, Span::CallControlC, 2, Role::Unknown},
    {0x0400, Span::CallControlC, 2, Role::Unknown},
    {0x0480, Span::CallControlC, 2, Role::Unknown},
    {0x0481, Span::CallControlC, 2, Role::Unknown},
    {0x0482, Span::CallControlC, 2, Role::Unknown},
    {0x0203, Span::CallControlD, 3, Role::Unknown},
    {0x0204, Span::CallControlD, 3, Role::Unknown},
    {0x0205, Span::CallControlD, 3, Role::Unknown},
    {0x0206, Span::CallControlD, 3, Role::Unknown},
    {0x0280, Span::CallControlD, 2, Role::Unknown},
    {0x0281, Span::CallControlD, 2, Role::Unknown},
    {0x0282, Span::CallControlD, 2, Role::Unknown},
    {0x0283, Span::CallControlD, 2, Role::Unknown},
    {0x0284, Span::CallControlD, 2, Role::Unknown},
    {0x0285, Span::CallControlD, 2, Role::Unknown},
    {0x0286, Span::CallControlD, 2, Role::Unknown},
    {0x0287, Span::CallControlD, 2, Role::Unknown},
    {0x0288, Span::CallControlD, 2, Role::Unknown},
    {0x0289, Span::CallControlD, 2, Role::Unknown},
    {0x028A, Span::CallControlD, 2, Role::Unknown},
    {0x028B, Span::CallControlD, 2, Role::Unknown},
    {0x028C, Span::CallControlD, 2, Role::Unknown},
    {0x028D, Span::CallControlD, 2, Role::Unknown},
    {0x028E, Span::CallControlD, 2, Role::Unknown},
    {0x028F, Span::CallControlD, 2, Role::Unknown},
    {0x0290, Span::CallControlD, 2, Role::Unknown},
    {0x0291, Span::CallControlD, 2, Role::Unknown},
    {0x0292, Span::CallControlD, 2, Role::Unknown},
    {0x0293, Span::CallControlD, 2, Role::Unknown},
    {0x0294, Span::CallControlD, 2, Role::Unknown},
    {0x0295, Span::CallControlD, 2, Role::Unknown},
    {0x0296, Span::CallControlD, 2, Role::Unknown},
    {0x0297, Span::CallControlD, 2, Role::Unknown},
    {0x0298, Span::CallControlD, 2, Role::Unknown},
    {0x0299, Span::CallControlD, 2, Role::Unknown},
    {0x029A, Span::CallControlD, 2, Role::Unknown},
    {0x029B, Span::CallControlD, 2, Role::Unknown},
    {0x029E, Span::CallControlD, 2, Role::Unknown},
    {0x029F, Span::CallControlD, 2, Role::Unknown},
    {0x02A0, Span::CallControlD, 2, Role::Unknown},
    {0x02A1, Span::CallControlD, 2, Role::Unknown},
    {0x0401, Span::CallControlD, 2, Role::ExtensionCable},
    {0x0780, Span::CallControlE, 2, Role::Headset},
    {0x0781, Span::CallControlE, 2, Role::Headset},
    {0x0782, Span::CallControlE, 2, Role::Headset},
    {0x0783, Span::CallControlE, 2, Role::Headset},
    {0x0784, Span::CallControlE, 2, Role::Headset},
    {0x0785, Span::CallControlE, 2, Role::Headset},
    {0x0786, Span::CallControlE, 2, Role::Headset},
    {0x0787, Span::CallControlE, 2, Role::Headset},
    {0x0980, Span::CallControlF, 2, Role::Unknown},
};

constexpr usb_id_t reboot_group_1[] = {{maker, 0x002D}, {maker, 0x008E}, {maker, 0xFF81}};
constexpr usb_id_t reboot_group_2[] = {{maker, 0x0382}, {maker, 0x0383}, {maker, 0xFF81}};
constexpr usb_id_t reboot_group_3[] = {{maker, 0x0189}, {maker, 0x018A}};
constexpr usb_id_t reboot_group_4[] = {{maker, 0x010E}, {maker, 0x010F}};
constexpr std::span<const usb_id_t> reboot_groups[] = {reboot_group_1, reboot_group_2, reboot_group_3, reboot_group_4};

// clang-format off
constexpr std::pair<std::uint16_t, std::wstring_view> product_names[] = {
    {0x0040, build_settings::product_names[0]},
    {0x0040, build_settings::product_names[1]},
    {0x002E, build_settings::product_names[2]},
    {0x0096, build_settings::product_names[3]},
    {0x0064, build_settings::product_names[4]},
    {0x0065, build_settings::product_names[5]},
};
// clang-format on

/// Calls `visit(product, id)` for every id under which a product appears.
constexpr void for_each_id(auto visit) {
    for (const product_t& product : products) {
        visit(product, product.id);
        if ((product.traits & has_recovery_form) != 0) {
            visit(product, static_cast<std::uint16_t>(product.id | recovery_product_bit));
        }
    }
}

struct span_ids_t {
    std::array<std::uint16_t, 128> ids{};  ///< A span that outgrows this stops the compilation.
    std::size_t count = 0;

    constexpr void add(std::uint16_t id) { ids.at(count++) = id; }
};

constexpr std::size_t index_of(Span span) {
    return static_cast<std::size_t>(span) - 1;
}

constexpr auto spans = [] {
    std::array<span_ids_t, index_of(Span::CallControlF) + 1> result{};
    for_each_id([&result](const product_t& product, std::uint16_t id) {
        result[index_of(product.span)].add(id);
        if ((product.traits & has_audio_mode) != 0) {
            result[index_of(Span::AudioMode)].add(id);
        }
    });
    return result;
}();

std::list<hardware_id_t> device_id_list(int number) {
    std::list<hardware_id_t> list;
    for_each_id([&](const product_t& product, std::uint16_t id) {
        if (product.list == number) {
            list.emplace_back(product.span == Span::Ykush ? ykush_vendor_id : maker, id);
        }
    });
    return list;
}

}  // namespace

std::span<const std::uint16_t> get_product_span(product_span_e span) noexcept {
    if (index_of(span) >= spans.size()) {
        return {};
    }
    const span_ids_t& entry = spans[index_of(span)];
    return {entry.ids.data(), entry.count};
}

bool is_in_product_span(product_span_e span, std::uint16_t product_id) noexcept {
    return std::ranges::count(get_product_span(span), product_id) != 0;
}

std::list<hardware_id_t> get_device_id_list_1() {
    return device_id_list(1);
}

std::list<hardware_id_t> get_device_id_list_2() {
    return device_id_list(2);
}

std::list<hardware_id_t> get_device_id_list_3() {
    return device_id_list(3);
}

std::list<hardware_id_t> get_device_id_list_4() {
    return device_id_list(4);
}

std::list<hardware_id_t> get_device_id_list_5() {
    return device_id_list(5);
}

std::list<hardware_id_t> get_device_id_list_6() {
    return device_id_list(6);
}

std::span<const std::span<const usb_id_t>> get_reboot_pid_groups() noexcept {
    return reboot_groups;
}

device_role_e get_product_role(std::uint16_t product_id) noexcept {
    const auto product = std::ranges::find(products, product_id, &product_t::id);
    return product != std::end(products) ? product->role : Role::Unknown;
}

std::optional<std::uint16_t> find_product_id(std::wstring_view product_name) noexcept {
    for (const auto& [id, name] : product_names) {
        if (name == product_name) {
            return id;
        }
    }
    return std::nullopt;
}

}  // namespace norv::ruvo
