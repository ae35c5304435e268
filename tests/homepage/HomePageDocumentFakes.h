#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "homepage/HomePageHost.h"

namespace quorvel::test {

// The main window as the home page code sees it: records captions and reloads.
class FakeHomePageHost : public HomePageHost {
public:
    void SetCategoryCaptions(const std::array<std::string, kHomeCategories>& c) override {
        captions.push_back(c);
        if (onCaptions) onCaptions(c);
    }
    std::string CurrentAddress() override { return address; }
    std::string CurrentLocationName() override { return locationName; }
    void Reload() override { ++reloads; }

    std::vector<std::array<std::string, kHomeCategories>> captions;
    std::string address = "about:blank";
    std::string locationName;
    int reloads = 0;
    std::function<void(const std::array<std::string, kHomeCategories>&)> onCaptions;
};

}  // namespace quorvel::test
