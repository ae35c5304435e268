#include "browser/LoadState.h"

namespace quorvel {

void LoadState::Asked() {
    stopHeld_ = false;
    ++navigationSerial_;
    started_ = false;
    committed_ = false;
}

void LoadState::PageNavigated() { ++navigationSerial_; }

void LoadState::NothingLoaded() { loadSerial_ = navigationSerial_; }

bool LoadState::HoldStop(bool busy) {
    if (!busy || started_) return false;
    stopHeld_ = true;
    return true;
}

void LoadState::EndedWithoutLoad() { stopHeld_ = false; }

bool LoadState::Started() {
    loadSerial_ = navigationSerial_;
    started_ = true;
    committed_ = false;
    committedURI_.clear();
    const bool stop = stopHeld_;
    stopHeld_ = false;
    return stop;
}

void LoadState::Committed(const std::string& uri) {
    committed_ = true;
    committedURI_ = uri;
}

void LoadState::Cancelled() {
    if (navigationSerial_ != loadSerial_) supersededFinish_ = true;
}

bool LoadState::Finished(const std::string& uri) {
    stopHeld_ = false;
    // Before its commit a superseded load is cancelled first; after it there is only this end,
    // under an address the load did not commit.
    const bool superseded = supersededFinish_ || (navigationSerial_ != loadSerial_ && uri != committedURI_);
    supersededFinish_ = false;
    return !superseded;
}

}  // namespace quorvel
