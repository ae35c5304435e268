#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

// The order in which verify's requests go out, without the network: at most so many at once, and
// to each host at most a few at once and one after another with a pause between them, as a
// polite client treats a server it does not own. Times are milliseconds on a steady clock that
// the caller reads, so tests can step it.
namespace quorvel {

struct Politeness {
    unsigned jobs = 16;                        // requests in flight at most
    unsigned perHost = 2;                      // of them to one host at most
    std::chrono::milliseconds hostDelay{250};  // from one request's start to the next to that host
};

// "www.example.org" of "https://WWW.Example.org:8443/x": requests to one host count together,
// whatever their scheme and port; an address that names no host is its own host.
[[nodiscard]] std::string HostOf(const std::string& address);

class HostScheduler {
public:
    using Millis = std::int64_t;

    explicit HostScheduler(Politeness limits) : limits_(limits) {}

    // Queues request id for host. Among the requests that may start, the lowest order goes first
    // (then the earliest queued), so a site under way, queued again with its own order, finishes
    // before later sites start.
    void Add(std::size_t id, std::size_t order, const std::string& host);
    // The next request that may start at now, counted as running; none when none may.
    [[nodiscard]] std::optional<std::size_t> Start(Millis now);
    // A request that Start gave has ended.
    void Ended(std::size_t id);
    // Nothing starts to host before until (the server asked to be left alone for a while).
    void Hold(const std::string& host, Millis until);
    // When Start may next give a request, seen from now: now when it can at once, none when only
    // the end of a running request can make room (or nothing is queued).
    [[nodiscard]] std::optional<Millis> NextChance(Millis now);
    // Takes every queued request out; they are the ones that never started.
    [[nodiscard]] std::vector<std::size_t> Clear();

    [[nodiscard]] std::size_t Running() const { return running_; }
    [[nodiscard]] std::size_t Queued() const { return queued_; }

private:
    using Key = std::tuple<std::size_t, std::uint64_t>;  // order, then arrival
    struct Host {
        std::map<Key, std::size_t> queue;
        unsigned running = 0;
        Millis nextStart = 0;
        // Where the host is filed: in due_ under nextStart, or in ready_ under its first request.
        enum class Filed { Nowhere, Due, Ready } filed = Filed::Nowhere;
        Millis dueKey = 0;
        Key readyKey{};
    };
    void Unfile(Host& host);
    void File(Host& host);
    void Promote(Millis now);

    Politeness limits_;
    std::unordered_map<std::string, Host> hosts_;
    std::unordered_map<std::size_t, Host*> started_;
    // Hosts with requests and room, waiting for their next start time.
    std::set<std::pair<Millis, Host*>> due_;
    // Hosts that may start now, by their first request.
    std::set<std::pair<Key, Host*>> ready_;
    std::uint64_t arrivals_ = 0;
    std::size_t running_ = 0;
    std::size_t queued_ = 0;
};

}  // namespace quorvel
