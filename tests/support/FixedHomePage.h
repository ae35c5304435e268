#pragma once

// Stand-ins for the home page editor's hidden browser and its writer, for tests that only need
// the editor's windows up with a given page: the page is "loaded" and read at once, and writing
// it succeeds without touching a file.
#include <glibmm/main.h>

#include <functional>
#include <string>
#include <utility>

#include "homepage/HomeEditor.h"
#include "homepage/HomePageModel.h"
#include "homepage/HomePageSource.h"

namespace quorvel::test {

class FixedPageSource : public HomePageSource {
public:
    void Reload(std::function<void()> loaded) override { Glib::signal_idle().connect_once(std::move(loaded)); }
    void Read(HomePageModel& model, std::function<void(PageReading)> done) override {
        model = page;
        done(PageReading::Read);
    }
    [[nodiscard]] std::string PagePath() const override { return "/opt/quorvel/home.htm"; }
    HomePageModel page;
};

class NoWriter : public HomePageWriter {
public:
    bool WriteHomePage() override { return true; }
};

}  // namespace quorvel::test
