#include "homepage/ReaderPageSource.h"

#include <glibmm/main.h>

#include "homepage/AddSite.h"

namespace quorvel {

ReaderPageSource::ReaderPageSource(HomePageReader& reader, std::string homePath)
    : reader_(reader),
      homePath_(std::move(homePath)) {}

// The reader outlives its sources; a reading asked for by a source that is gone never answers.
ReaderPageSource::~ReaderPageSource() { reader_.Cancel(this); }

void ReaderPageSource::Reload(std::function<void()> loaded) {
    reader_.Read(
        homePath_,
        [this, loaded = std::move(loaded)](Result<GrabResult> read) {
            last_.reset();
            if (read) last_ = std::move(read).value();
            // The reader answers from inside the web view's signals; what follows may open message
            // boxes, so it runs from the main loop instead (and not at all once this source is gone).
            if (loaded) Glib::signal_idle().connect_once(sigc::track_obj([loaded] { loaded(); }, *this));
        },
        this);
}

void ReaderPageSource::Read(HomePageModel& model, std::function<void(PageReading)> done) {
    PageReading reading = PageReading::Read;
    if (last_)
        last_->ApplyTo(model);
    else
        reading = PageFileExists(homePath_) ? PageReading::Failed : PageReading::Missing;
    if (done) done(reading);
}

}  // namespace quorvel
