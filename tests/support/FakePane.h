/*
 * Lets tests drive code written against BrowserControl and BrowserPaneView without a real page or
 * window. FakeControl turns each command into a line of text in calls and answers its queries from
 * strings the test fills in, so a Navigate leaves location as it was. FakeView keeps what its
 * setters were given in public fields that a test can read, and set, directly.
 */
#pragma once

#include <string>
#include <vector>

#include "browser/BrowserControl.h"
#include "browser/BrowserPaneRules.h"
#include "browser/BrowserPaneView.h"

namespace quorvel::test {

// A browser control that records the calls made on it; the page on view is set by the test.
class FakeControl : public BrowserControl {
public:
    void Navigate(const std::string& url) override { calls.push_back("Navigate " + url); }
    void GoBack() override { calls.push_back("GoBack"); }
    void GoForward() override { calls.push_back("GoForward"); }
    void Stop() override { calls.push_back("Stop"); }
    void Refresh() override { calls.push_back("Refresh"); }
    [[nodiscard]] std::string LocationURL() const override { return location; }
    [[nodiscard]] std::string LocationName() const override { return title.empty() ? location : title; }
    [[nodiscard]] std::string DocumentTitle() const override { return title; }

    std::vector<std::string> calls;
    std::string location;
    std::string title;
};

// The window's controls as plain values.
class FakeView : public BrowserPaneView {
public:
    void SetCaption(const std::string& text) override {
        caption = text;
        captions.push_back(text);
    }
    [[nodiscard]] std::string AddressText() const override { return address; }
    void SetAddressText(const std::string& text) override { address = text; }
    void SetAddressList(const std::vector<std::string>& entries) override { list = entries; }
    void SetStatusText(const std::string& text) override { status = text; }
    void ShowProgress(bool visible) override { progressVisible = visible; }
    void SetProgress(double percent) override { progress = percent; }
    void SetBackEnabled(bool enabled) override { back = enabled; }
    void SetForwardEnabled(bool enabled) override { forward = enabled; }
    void StartFittingTimer() override { ++fittingStarts; }
    void FocusPage() override { ++pageFocused; }

    std::string caption = "Quorvel";
    std::vector<std::string> captions;  // every caption set, in order
    std::string address;
    std::vector<std::string> list;
    std::string status;
    bool progressVisible = false;
    // Stays -1 until SetProgress is called, so a test can tell no call from a call with 0.
    double progress = -1;
    // Both start as true, so false shows that SetBackEnabled or SetForwardEnabled was really
    // called.
    bool back = true;
    bool forward = true;
    int fittingStarts = 0;
    int pageFocused = 0;  // times the page was given the focus
};

}  // namespace quorvel::test
