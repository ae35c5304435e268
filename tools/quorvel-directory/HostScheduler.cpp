/*
 * Decides which queued request may start next, under a limit for all hosts, a limit for each host
 * and a pause between starts to one host. Add, Start, Ended and Hold change a host and then file
 * it anew, so it sits in at most one of two ordered sets: due_ by time, or ready_ by its first
 * request. Start and NextChance first promote the hosts whose time has come. The caller supplies
 * the clock and must report the end of every request it was given, or its place stays taken.
 */
#include "HostScheduler.h"

#include <glib.h>

#include <algorithm>

namespace quorvel {

std::string HostOf(const std::string& address) {
    g_autoptr(GUri) uri = g_uri_parse(address.c_str(), G_URI_FLAGS_NONE, nullptr);
    const char* host = uri ? g_uri_get_host(uri) : nullptr;
    if (!host || !*host) return address;
    g_autofree gchar* lower = g_ascii_strdown(host, -1);
    return lower;
}

void HostScheduler::Unfile(Host& host) {
    // Erases by the key the host was filed under, not by its present values: Hold, for one, has
    // already changed nextStart when it gets here.
    if (host.filed == Host::Filed::Due) due_.erase({host.dueKey, &host});
    if (host.filed == Host::Filed::Ready) ready_.erase({host.readyKey, &host});
    host.filed = Host::Filed::Nowhere;
}

// A host with requests and room waits in due_ until its time comes; Promote moves it to ready_.
void HostScheduler::File(Host& host) {
    // Even a ready host goes back through due_, because its first request may have changed;
    // Promote then files it under the new one.
    Unfile(host);
    if (host.queue.empty() || host.running >= limits_.perHost) return;
    host.filed = Host::Filed::Due;
    host.dueKey = host.nextStart;
    due_.insert({host.dueKey, &host});
}

void HostScheduler::Promote(Millis now) {
    while (!due_.empty() && due_.begin()->first <= now) {
        Host& host = *due_.begin()->second;
        due_.erase(due_.begin());
        host.filed = Host::Filed::Ready;
        host.readyKey = host.queue.begin()->first;
        ready_.insert({host.readyKey, &host});
    }
}

void HostScheduler::Add(std::size_t id, std::size_t order, const std::string& host) {
    // The sets and started_ keep pointers to this element, which unordered_map does not move when
    // it grows. Hosts are never erased from the map.
    Host& h = hosts_[host];
    h.queue.emplace(Key{order, arrivals_++}, id);
    ++queued_;
    File(h);
}

std::optional<std::size_t> HostScheduler::Start(Millis now) {
    if (running_ >= limits_.jobs) return std::nullopt;
    Promote(now);
    if (ready_.empty()) return std::nullopt;
    Host& host = *ready_.begin()->second;
    const std::size_t id = host.queue.begin()->second;
    host.queue.erase(host.queue.begin());
    --queued_;
    ++host.running;
    ++running_;
    host.nextStart = std::max(host.nextStart, now + static_cast<Millis>(limits_.hostDelay.count()));
    started_[id] = &host;
    File(host);
    return id;
}

void HostScheduler::Ended(std::size_t id) {
    const auto it = started_.find(id);
    if (it == started_.end()) return;
    Host& host = *it->second;
    started_.erase(it);
    --host.running;
    --running_;
    File(host);
}

void HostScheduler::Hold(const std::string& host, Millis until) {
    Host& h = hosts_[host];
    h.nextStart = std::max(h.nextStart, until);
    File(h);
}

std::optional<HostScheduler::Millis> HostScheduler::NextChance(Millis now) {
    if (running_ >= limits_.jobs) return std::nullopt;
    Promote(now);
    if (!ready_.empty()) return now;
    if (!due_.empty()) return due_.begin()->first;
    return std::nullopt;
}

std::vector<std::size_t> HostScheduler::Clear() {
    std::vector<std::size_t> dropped;
    for (auto& [name, host] : hosts_) {
        for (const auto& [key, id] : host.queue) dropped.push_back(id);
        host.queue.clear();
        Unfile(host);
    }
    queued_ = 0;
    std::sort(dropped.begin(), dropped.end());
    return dropped;
}

}  // namespace quorvel
