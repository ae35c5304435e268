#pragma once

#include <sigc++/sigc++.h>

#include <functional>
#include <optional>
#include <string>

#include "homepage/HomePageReader.h"
#include "homepage/HomePageSource.h"

namespace quorvel {

// The real WB: the hidden web view reader, reading home.htm in the application folder. A load
// that fails leaves the model as it was, as the add-page popup does; the reading then counts as
// Failed when the file is there, Missing when it is not.
class ReaderPageSource : public HomePageSource, public sigc::trackable {
public:
    ReaderPageSource(HomePageReader& reader, std::string homePath);
    ~ReaderPageSource() override;
    void Reload(std::function<void()> loaded) override;
    void Read(HomePageModel& model, std::function<void(PageReading)> done) override;
    [[nodiscard]] std::string PagePath() const override { return homePath_; }

private:
    HomePageReader& reader_;
    std::string homePath_;
    std::optional<GrabResult> last_;
};

}  // namespace quorvel
