#pragma once

#include <functional>
#include <string>

#include "homepage/HomeEditor.h"
#include "homepage/HomePageModel.h"

namespace quorvel {

// The hidden browser that holds home.htm for reading. Both steps are asynchronous because the
// web view loads and answers scripts on the main loop.
class HomePageSource {
public:
    virtual ~HomePageSource() = default;
    // Loads home.htm from disk again; loaded runs once that load has completed.
    virtual void Reload(std::function<void()> loaded) = 0;
    // Replaces model by the page the view holds; done runs afterwards, also when reading failed,
    // and says how the reading went.
    virtual void Read(HomePageModel& model, std::function<void(PageReading)> done) = 0;
    // The file read, for the message when it could not be read.
    [[nodiscard]] virtual std::string PagePath() const { return "home.htm"; }
};

}  // namespace quorvel
