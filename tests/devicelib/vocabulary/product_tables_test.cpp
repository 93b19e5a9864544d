/*
 * Pins the product tables by their sizes, by sample ids and by the number of products in each
 * role, so that an entry lost, doubled or moved to another table shows up as a changed number.
 * Spans, device id lists and roles classify product ids independently: an id may lie in two spans,
 * in a span but no list, or in both without having a role. A deliberate change to the tables
 * therefore has to be followed by new figures here.
 */
#include "devicelib/vocabulary/product_tables.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <set>
#include <string>

#include "devicelib/base/text.h"

namespace norv::ruvo {
namespace {

using testing::ElementsAre;

TEST(ProductTables, TheSpansHaveTheirSizes) {
    std::vector<std::size_t> sizes;
    // Numbers 0 and 13 lie just outside the twelve spans that hold products, and must give an
    // empty span.
    for (int number = 0; number <= 13; ++number) {
        sizes.push_back(get_product_span(product_span_e{number}).size());
    }
    EXPECT_THAT(sizes, ElementsAre(0, 1, 3, 1, 123, 25, 13, 15, 3, 48, 37, 8, 1, 0));
    EXPECT_THAT(get_product_span(product_span_e::Kel), ElementsAre(busylight_product_id));
    EXPECT_TRUE(is_in_product_span(product_span_e::CallControlA, 0xB500));
    // 0x8030 is 0x0030 with the top bit set. Only the lower id is in this span, whereas both
    // 0x002D and 0x802D are, so membership cannot be worked out by masking that bit off.
    EXPECT_FALSE(is_in_product_span(product_span_e::CallControlA, 0x8030));
}

TEST(ProductTables, TheListsHaveTheirSizesAndDoNotOverlap) {
    std::vector<std::size_t> sizes;
    // Shared by all six lists, so an id repeated within one list or across two of them fails the
    // insertion.
    std::set<std::uint16_t> seen;
    for (const auto& list : {get_device_id_list_1(), get_device_id_list_2(), get_device_id_list_3(),
                             get_device_id_list_4(), get_device_id_list_5(), get_device_id_list_6()}) {
        sizes.push_back(list.size());
        for (const hardware_id_t& id : list) {
            EXPECT_TRUE(seen.insert(id.product_id).second) << id.product_id;
            // The size is pushed before the ids are walked, so sizes.size() is the number of the
            // current list counted from 1. The sixth list is expected under 0x04D8, the others
            // under the configured vendor id.
            EXPECT_EQ(id.vendor_id, sizes.size() == 6 ? 0x04D8 : build_settings::usb_vendor_id);
        }
    }
    EXPECT_THAT(sizes, ElementsAre(1, 240, 8, 2, 8, 3));
    // This id does belong to span 2, but to none of the lists.
    EXPECT_FALSE(seen.contains(0x0600));
}

/// The spans and lists that hold a product id, and its role: "s4 l2 Dongle".
std::string where(std::uint16_t product_id) {
    // Spans come first and then lists, both in rising order, so the text for an id is predictable.
    // 0x0080 gives "s5 s6 l2 Unknown", and an id found nowhere gives its role alone.
    std::string found;
    for (int span = 1; span <= 12; ++span) {
        if (is_in_product_span(product_span_e{span}, product_id)) {
            found += "s" + std::to_string(span) + " ";
        }
    }
    const std::list<hardware_id_t> lists[] = {get_device_id_list_1(), get_device_id_list_2(), get_device_id_list_3(),
                                              get_device_id_list_4(), get_device_id_list_5(), get_device_id_list_6()};
    for (std::size_t list = 0; list < std::size(lists); ++list) {
        if (std::ranges::count(lists[list], product_id, &hardware_id_t::product_id) != 0) {
            found += "l" + std::to_string(list + 1) + " ";
        }
    }
    return found + to_utf8_string(std::wstring(to_string(get_product_role(product_id))));
}

TEST(ProductTables, EachProductIdIsWhereItsGroupsPutIt) {
    const std::pair<std::uint16_t, const char*> cases[] = {
        {0x0074, "s3 l2 Busylight"},  {0x0092, "s1 l1 Unknown"},
        {0x0600, "s2 Camera"},        {0xFFFF, "s4 l2 Unknown"},
        {0x002D, "s4 l2 Dongle"},     {0x802D, "s4 l2 Unknown"},
        {0x0030, "s4 l2 Unknown"},    {0x8030, "Unknown"},
        {0x0080, "s5 s6 l2 Unknown"}, {0x0078, "s5 l2 Unknown"},
        {0x80B8, "s7 l2 Unknown"},    {0xF11B, "s8 l6 Unknown"},
        {0x0203, "s10 l3 Unknown"},   {0x0401, "s10 l2 ExtensionCable"},
        {0xB500, "s4 l4 Unknown"},    {0x8113, "s4 l5 Unknown"},
        {0x0787, "s11 l2 Headset"},
    };
    for (const auto& [product_id, expected] : cases) {
        EXPECT_EQ(where(product_id), expected) << product_id;
    }
}

TEST(ProductTables, RolesBelongToNormalProductIds) {
    std::vector<int> counts(10);
    // The counter is wider than 16 bits because a uint16_t would wrap from 0xFFFF to 0 and the
    // loop would never end.
    for (int id = 0; id <= 0xFFFF; ++id) {
        // A role value of 10 or more makes at() throw, so a new role needs a longer vector.
        ++counts.at(static_cast<std::size_t>(get_product_role(static_cast<std::uint16_t>(id))));
    }
    // The first count is what the others leave over: 35 + 15 + 1 + 3 + 11 + 1 + 0 + 1 + 1 = 68
    // products have a role.
    EXPECT_THAT(counts, ElementsAre(0x10000 - 68, 35, 15, 1, 3, 11, 1, 0, 1, 1));
    EXPECT_EQ(get_product_role(0x002D), device_role_e::Dongle);
    EXPECT_EQ(get_product_role(0x802D), device_role_e::Unknown);
}

TEST(ProductTables, RebootGroupsJoinProductsOfOneRole) {
    std::vector<std::vector<std::uint16_t>> groups;
    for (const auto group : get_reboot_pid_groups()) {
        std::vector<std::uint16_t>& products = groups.emplace_back();
        for (const usb_id_t& id : group) {
            // The last field must be zero in each entry of a group.
            EXPECT_EQ(id, (usb_id_t{build_settings::usb_vendor_id, id.product_id, 0}));
            EXPECT_EQ(get_product_role(id.product_id), device_role_e::Dongle) << id.product_id;
            products.push_back(id.product_id);
        }
    }
    // 0xFF81 is one product with either of two others, which are not one product with each other.
    EXPECT_THAT(groups, ElementsAre(ElementsAre(0x002D, 0x008E, 0xFF81), ElementsAre(0x0382, 0x0383, 0xFF81),
                                    ElementsAre(0x0189, 0x018A), ElementsAre(0x010E, 0x010F)));
}

TEST(ProductTables, FindsAProductByItsWholeName) {
    EXPECT_EQ(find_product_id(build_settings::product_names[1]), 0x0040);
    EXPECT_EQ(find_product_id(build_settings::product_names[5]), 0x0065);
    // Nothing is trimmed before the lookup, so one trailing space is enough to miss.
    EXPECT_EQ(find_product_id(std::wstring(build_settings::product_names[0]) + L" "), std::nullopt);
}

}  // namespace
}  // namespace norv::ruvo
