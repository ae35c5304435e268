#pragma once

#include <array>
#include <string>

// The personal start page in memory: what home.htm is written from and read back into.
namespace quorvel {

inline constexpr int kHomeCategories = 4;
inline constexpr int kHomeSlots = 25;

struct HomeSite {
    std::string Address;
    std::string Name;
    bool operator==(const HomeSite&) const = default;
};

struct HomePageModel {
    std::string PageTitle;
    std::string BackgroundColor;
    std::string LinkColor;
    std::string VisitedLinkColor;
    std::array<std::string, kHomeCategories> Headings;
    // Filled slots are 0 .. SiteCounts[c]-1; the rest are empty.
    std::array<std::array<HomeSite, kHomeSlots>, kHomeCategories> Sites;
    std::array<int, kHomeCategories> SiteCounts{};
    bool operator==(const HomePageModel&) const = default;
};

}  // namespace quorvel
