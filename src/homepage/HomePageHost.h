#pragma once

#include <array>
#include <string>

#include "homepage/HomePageModel.h"

namespace quorvel {

// What writing and adding need from the main window. The main window implements it: the four
// category items of its add-page popup, and its browser pane.
class HomePageHost {
public:
    virtual ~HomePageHost() = default;
    // Renames the popup's four category items (mnuNames 0 to 3) after the column headings.
    virtual void SetCategoryCaptions(const std::array<std::string, kHomeCategories>& captions) = 0;
    // The browser pane's current address (its LocationURL).
    virtual std::string CurrentAddress() = 0;
    // The browser pane's current page name (its LocationName: the title, or the address when the
    // page has none).
    virtual std::string CurrentLocationName() = 0;
    // Reloads the browser pane.
    virtual void Reload() = 0;
};

}  // namespace quorvel
