/*
 * Checks a list of site addresses with libsoup, several at a time, and returns an outcome for each
 * place in the list. Equal addresses become one site, whose SiteTrace says what to request next.
 * Queue hands that request to the HostScheduler, Dispatch starts what the limits allow, and OnSent
 * feeds the answer or the failure back to the trace, which then asks for another request or is
 * finished. The callbacks run on the main loop of the calling thread's default context, so the
 * shared state needs no lock. A CheckStop reaches the running check through a listener.
 */
#include "SiteChecker.h"

#include <libsoup/soup.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "QuorvelConfig.h"
#include "common/GOwned.h"

namespace quorvel {
namespace {

std::string Seconds(double seconds) {
    std::ostringstream out;
    out << seconds;
    return out.str() + (seconds == 1 ? " second" : " seconds");
}

// Microseconds to milliseconds, on the monotonic clock, so setting the system's time neither
// shortens nor stretches a pause.
HostScheduler::Millis Now() { return g_get_monotonic_time() / 1000; }

// "192.0.2.7" of the server a message was answered by or failed at, when libsoup knows it.
std::string RemoteOf(SoupMessage* message) {
    GSocketAddress* remote = soup_message_get_remote_address(message);
    if (!remote || !G_IS_INET_SOCKET_ADDRESS(remote)) return "";
    g_autofree gchar* text = g_inet_address_to_string(g_inet_socket_address_get_address(G_INET_SOCKET_ADDRESS(remote)));
    return text ? text : "";
}

// Gives Unix seconds; 0 stands for no certificate or no known end date.
std::int64_t NotAfter(GTlsCertificate* certificate) {
    if (!certificate) return 0;
    g_autoptr(GDateTime) end = g_tls_certificate_get_not_valid_after(certificate);
    return end ? g_date_time_to_unix(end) : 0;
}

}  // namespace

class CheckRun;

namespace {

// One request in flight.
struct Flight {
    CheckRun* run = nullptr;
    std::size_t site = 0;
    GObjectRef<SoupMessage> message;
    GObjectRef<GCancellable> cancellable;
    GOwned<GSource, g_source_unref> timer;
    // Set by the timer before it cancels the request. The error that follows says only that the
    // request was cancelled, so this flag is what makes it a timeout.
    bool timedOut = false;
    bool abandoned = false;  // cancelled because the check was stopped: the site stays unchecked
    // The faults found during the handshake, kept until OnSent describes the failure; 0 when none
    // were reported.
    GTlsCertificateFlags certificate = static_cast<GTlsCertificateFlags>(0);
    std::int64_t notAfter = 0;
    std::string remote;
};

struct Site {
    SiteTrace trace;
    std::vector<std::size_t> indexes;  // where the address stands in the caller's list
    // Stays true between the requests of one site, so a stop can tell a site waiting for its next
    // step from one that never began.
    bool started = false;
    bool finished = false;
};

TraceRules RulesOf(const CheckOptions& options) {
    TraceRules rules;
    rules.maxRedirects = options.maxRedirects;
    rules.maxRetries = options.maxRetries;
    rules.maxRetryWait = options.maxRetryWait;
    rules.certificateDays = options.certificateDays;
    // Wall clock in seconds, read once, so every trace of the run gets the same moment.
    rules.now = g_get_real_time() / G_USEC_PER_SEC;
    return rules;
}

// Dropping our reference would not be enough: an attached source is also held by its context and
// would still fire.
void DestroySource(GOwned<GSource, g_source_unref>& source) {
    if (source) g_source_destroy(source.get());
    source.reset();
}

}  // namespace

// One check: its sites, the order their requests go out in, the requests in flight, and what a
// stop asks of them. Named outside the anonymous namespace so that CheckStop can befriend it.
class CheckRun {
public:
    CheckRun(const CheckOptions& options, const CheckProgress& progress)
        : options_(options),
          progress_(progress),
          rules_(RulesOf(options)),
          scheduler_(Politeness{options.jobs, options.perHost, options.hostDelay}) {
        const std::string agent = std::string("quorvel-directory/") + std::to_string(config::kVersionMajor) + "." +
                                  std::to_string(config::kVersionMinor) + " (site check)";
        // The scheduler keeps to the limits; libsoup's own are wider, so that a connection that
        // is still being closed never holds a request back in libsoup's queue.
        session_.reset(soup_session_new_with_options("max-conns", static_cast<int>(options_.jobs) * 2,
                                                     "max-conns-per-host", static_cast<int>(options_.perHost) * 2,
                                                     "user-agent", agent.c_str(), "timeout", 0, nullptr));
        // Takes the place of the system's certificate authorities; without it the session keeps
        // its default.
        if (options_.trust) g_object_set(session_.get(), "tls-database", options_.trust, nullptr);
    }

    CheckResult Check(const std::vector<std::string>& addresses) {
        std::map<std::string, std::size_t> known;
        for (std::size_t i = 0; i < addresses.size(); ++i) {
            // For a repeated address emplace keeps the first entry, so the place is added to the
            // site already there. The list a, b, a gives two sites, with places 0 and 2 for the
            // first and 1 for the second.
            auto [it, added] = known.emplace(addresses[i], sites_.size());
            if (added) sites_.push_back(Site{SiteTrace(addresses[i], rules_), {}});
            sites_[it->second].indexes.push_back(i);
        }
        // A second loop, so that the total passed on by Finished is already final when a site
        // needs no request and is reported at once.
        for (std::size_t s = 0; s < sites_.size(); ++s) {
            if (sites_[s].trace.Next()) {
                Queue(s);
            } else {
                Finished(s);
            }
        }
        if (options_.stop) {
            // Stops asked for before the listener was in place were only counted; they are
            // replayed here, so two early stops act as a first and a second one.
            options_.stop->listener_ = [this] { OnStop(); };
            for (unsigned i = 0; i < options_.stop->Stops(); ++i) OnStop();
        }
        Dispatch();
        // A quit called before the loop runs is lost, so the loop is entered only while there is
        // something to wait for.
        if (!Idle()) g_main_loop_run(loop_.get());
        // The listener and both timers point to this run, which does not outlive the call by much,
        // so none of them may be left behind.
        if (options_.stop) options_.stop->listener_ = nullptr;
        DestroySource(wake_);
        DestroySource(grace_);

        CheckResult result;
        result.stopped = stopping_;
        result.outcomes.resize(addresses.size());
        for (const Site& site : sites_) {
            // Places of a site that a stop cut short keep the default value that resize gave them.
            if (!site.finished) continue;
            for (std::size_t i : site.indexes) result.outcomes[i] = site.trace.Outcome();
        }
        return result;
    }

private:
    bool Idle() const { return scheduler_.Running() == 0 && scheduler_.Queued() == 0; }

    void Queue(std::size_t site) {
        // The trace must have a next request; callers test Next() before they come here.
        const SiteTrace::Request& request = *sites_[site].trace.Next();
        const std::string host = HostOf(request.address);
        // A server that asked for a pause gets it for every request to it, not just this one.
        if (request.after.count() > 0) scheduler_.Hold(host, Now() + request.after.count() * 1000);
        // The site's number is both the id and the order. When site 3 is redirected while site 10
        // still waits, site 3 goes first if both hosts have room.
        scheduler_.Add(site, site, host);
    }

    // Starts what the limits allow, and wakes up when the next request may start.
    void Dispatch() {
        if (ended_) return;
        // A request that fails inside Start gives its place back at once, and the next turn of the
        // loop can use it.
        for (auto site = scheduler_.Start(Now()); site; site = scheduler_.Start(Now())) Start(*site);
        DestroySource(wake_);
        const HostScheduler::Millis now = Now();
        if (const auto next = scheduler_.NextChance(now); next && *next > now) {
            wake_.reset(g_timeout_source_new(static_cast<guint>(*next - now)));
            g_source_set_callback(
                wake_.get(),
                +[](gpointer data) -> gboolean {
                    auto* run = static_cast<CheckRun*>(data);
                    // The reference is dropped before Dispatch, which may put a new timer here;
                    // G_SOURCE_REMOVE takes the old one off the context.
                    run->wake_.reset();
                    run->Dispatch();
                    return G_SOURCE_REMOVE;
                },
                this, nullptr);
            g_source_attach(wake_.get(), g_main_context_get_thread_default());
        }
    }

    void Start(std::size_t site) {
        sites_[site].started = true;
        const SiteTrace::Request& request = *sites_[site].trace.Next();
        SoupMessage* message = soup_message_new(SOUP_METHOD_GET, request.address.c_str());
        // libsoup gives no message for an address it cannot parse. The scheduler already counts
        // the request as running, so its place has to be returned by hand.
        if (!message) {
            scheduler_.Ended(site);
            sites_[site].trace.Fail(Failure::Other, "the address is not valid");
            Finished(site);
            return;
        }
        // Owned by the pending request: the callbacks get the bare pointer, and OnSent takes it
        // over and frees it.
        auto* flight = new Flight;
        flight->run = this;
        flight->site = site;
        flight->message.reset(message);
        flight->cancellable.reset(g_cancellable_new());
        flights_.insert(flight);
        // Redirects are followed one step at a time by the trace, which records each.
        soup_message_add_flags(message, SOUP_MESSAGE_NO_REDIRECT);
        soup_message_headers_replace(soup_message_get_request_headers(message), "Accept", "*/*");
        g_signal_connect(message, "accept-certificate", G_CALLBACK(&CheckRun::OnAcceptCertificate), flight);
        // On the context the requests run on, which need not be the global default one.
        flight->timer.reset(g_timeout_source_new(static_cast<guint>(std::ceil(options_.timeoutSeconds * 1000))));
        // The limit covers everything up to the headers, connecting and handshake included. The
        // time is rounded up to whole milliseconds, so a tiny limit such as 0.0005 seconds becomes
        // 1 and not 0.
        g_source_set_callback(flight->timer.get(), &CheckRun::OnTimeout, flight, nullptr);
        g_source_attach(flight->timer.get(), g_main_context_get_thread_default());
        soup_session_send_async(session_.get(), message, G_PRIORITY_DEFAULT, flight->cancellable.get(),
                                &CheckRun::OnSent, flight);
    }

    // Runs when the server's certificate fails verification. FALSE keeps it refused; the details
    // are noted here because the error that reaches OnSent does not list the faults.
    static gboolean OnAcceptCertificate(SoupMessage* message, GTlsCertificate* certificate, GTlsCertificateFlags errors,
                                        gpointer data) {
        auto* flight = static_cast<Flight*>(data);
        flight->certificate = errors;
        flight->notAfter = NotAfter(certificate);
        flight->remote = RemoteOf(message);
        return FALSE;
    }

    // Only cancels. The request still ends in OnSent, which does the cleaning up and the
    // reporting.
    static gboolean OnTimeout(gpointer data) {
        auto* flight = static_cast<Flight*>(data);
        flight->timedOut = true;
        g_cancellable_cancel(flight->cancellable.get());
        return G_SOURCE_REMOVE;
    }

    static void OnSent(GObject* source, GAsyncResult* result, gpointer data) {
        // Takes the flight over, so every way out of this function frees it.
        std::unique_ptr<Flight> flight(static_cast<Flight*>(data));
        CheckRun& run = *flight->run;
        run.flights_.erase(flight.get());
        // The timer holds a pointer to the flight and must not fire once that is freed. Destroying
        // it again after it has fired does no harm.
        g_source_destroy(flight->timer.get());
        // Comes before the site is queued again: the scheduler knows running requests by the
        // site's number, and one number can stand for only one of them.
        run.scheduler_.Ended(flight->site);
        g_autoptr(GError) error = nullptr;
        g_autoptr(GInputStream) body = soup_session_send_finish(SOUP_SESSION(source), result, &error);
        if (flight->abandoned) {
            if (body) g_input_stream_close(body, nullptr, nullptr);
            run.MaybeQuit();
            return;
        }
        SiteTrace& trace = run.sites_[flight->site].trace;
        SoupMessage* m = flight->message.get();
        if (body) {
            trace.Certificate(NotAfter(soup_message_get_tls_peer_certificate(m)));
            trace.Remote(RemoteOf(m));
            const int status = static_cast<int>(soup_message_get_status(m));
            const char* reason = soup_message_get_reason_phrase(m);
            // HTTP/2 answers carry no reason phrase, so the standard one for the status is used
            // instead.
            if (!reason || !*reason) reason = soup_status_get_phrase(static_cast<guint>(status));
            SoupMessageHeaders* headers = soup_message_get_response_headers(m);
            const char* location = soup_message_headers_get_one(headers, "Location");
            const char* retryAfter = soup_message_headers_get_one(headers, "Retry-After");
            trace.Answer(status, reason ? reason : "", location ? location : "",
                         retryAfter ? RetryAfterDelay(retryAfter, g_get_real_time() / G_USEC_PER_SEC) : std::nullopt);
            // Only the headers count: the body is dropped unread, with its connection, so a
            // page of any size costs no more than its headers.
            g_cancellable_cancel(flight->cancellable.get());
            g_input_stream_close(body, flight->cancellable.get(), nullptr);
        } else {
            trace.Certificate(flight->notAfter);
            const FailureReport report =
                DescribeFailure(error, flight->timedOut, run.options_.timeoutSeconds, flight->certificate);
            // The address noted during the handshake is preferred; the message is asked only when
            // there is none.
            trace.Fail(report.failure, report.words, flight->remote.empty() ? RemoteOf(m) : flight->remote);
        }
        // A redirect or a retry is queued before MaybeQuit looks, so a site between two requests
        // never passes for the end of the check.
        if (trace.Next()) {
            run.Queue(flight->site);
        } else {
            run.Finished(flight->site);
        }
        run.Dispatch();
        run.MaybeQuit();
    }

    // Counts distinct addresses, not places in the list: a, b, a is reported as 1 of 2 and 2 of 2,
    // with the places handed over each time. An empty progress function is allowed.
    void Finished(std::size_t site) {
        sites_[site].finished = true;
        ++done_;
        if (progress_) progress_(done_, sites_.size(), sites_[site].indexes, sites_[site].trace.Outcome());
    }

    // The first stop drops the sites not yet begun and lets those under way go on for the
    // grace; the second, or the end of the grace, ends them.
    void OnStop() {
        if (!stopping_) {
            stopping_ = true;
            for (std::size_t site : scheduler_.Clear()) {
                // Clear took out everything, so sites under way are put back. Add is used directly
                // because Queue would count a server's requested pause again from now.
                if (sites_[site].started) scheduler_.Add(site, site, HostOf(sites_[site].trace.Next()->address));
            }
            grace_.reset(g_timeout_source_new(static_cast<guint>(options_.grace.count())));
            g_source_set_callback(
                grace_.get(),
                +[](gpointer data) -> gboolean {
                    auto* run = static_cast<CheckRun*>(data);
                    run->grace_.reset();
                    run->EndNow();
                    return G_SOURCE_REMOVE;
                },
                this, nullptr);
            g_source_attach(grace_.get(), g_main_context_get_thread_default());
            // With nothing under way the check ends here and does not wait for the grace to pass.
            MaybeQuit();
            return;
        }
        EndNow();
    }

    void EndNow() {
        // Keeps Dispatch from starting anything more. Further stops come here again and find an
        // empty queue and requests that are already cancelled.
        ended_ = true;
        DestroySource(grace_);
        DestroySource(wake_);
        (void)scheduler_.Clear();
        // Their callbacks come later, from the main loop, and leave the sites unchecked.
        for (Flight* flight : std::vector<Flight*>(flights_.begin(), flights_.end())) {
            flight->abandoned = true;
            g_cancellable_cancel(flight->cancellable.get());
        }
        // Quits only if nothing is in flight; otherwise the last cancelled request does it from
        // OnSent.
        MaybeQuit();
    }

    void MaybeQuit() {
        if (Idle()) g_main_loop_quit(loop_.get());
    }

    // References, not copies: the options and the progress function must outlive the run, as they
    // do in CheckSites.
    const CheckOptions& options_;
    const CheckProgress& progress_;
    const TraceRules rules_;
    HostScheduler scheduler_;
    GObjectRef<SoupSession> session_;
    GOwned<GMainLoop, g_main_loop_unref> loop_{g_main_loop_new(g_main_context_get_thread_default(), FALSE)};
    GOwned<GSource, g_source_unref> wake_;
    GOwned<GSource, g_source_unref> grace_;
    std::vector<Site> sites_;
    // Does not own the flights; it is there so that EndNow can find and cancel them.
    std::set<Flight*> flights_;
    std::size_t done_ = 0;
    bool stopping_ = false;
    bool ended_ = false;
};

namespace {}  // namespace

std::string CertificateWords(GTlsCertificateFlags flags) {
    static const std::pair<GTlsCertificateFlags, const char*> kFaults[] = {
        {G_TLS_CERTIFICATE_UNKNOWN_CA, "is not signed by a known authority"},
        {G_TLS_CERTIFICATE_BAD_IDENTITY, "is for another name"},
        {G_TLS_CERTIFICATE_NOT_ACTIVATED, "is not valid yet"},
        {G_TLS_CERTIFICATE_EXPIRED, "has expired"},
        {G_TLS_CERTIFICATE_REVOKED, "has been revoked"},
        {G_TLS_CERTIFICATE_INSECURE, "uses an insecure algorithm"},
        {G_TLS_CERTIFICATE_GENERIC_ERROR, "is not valid"},
    };
    std::vector<const char*> faults;
    for (const auto& [flag, words] : kFaults) {
        if (flags & flag) faults.push_back(words);
    }
    // No known flag is set, yet the result still has to be a whole sentence.
    if (faults.empty()) return "the certificate was refused";
    std::string out = "the certificate";
    for (std::size_t i = 0; i < faults.size(); ++i) {
        // Two faults read "the certificate is for another name and has expired"; with three, the
        // first two are parted by a comma. The order is that of the table.
        out += i == 0 ? " " : (i + 1 == faults.size() ? " and " : ", ");
        out += faults[i];
    }
    return out;
}

FailureReport DescribeFailure(const GError* error, bool timedOut, double timeoutSeconds,
                              GTlsCertificateFlags certificate) {
    // The order matters. A timeout shows up as a cancelled request and a bad certificate as a
    // general TLS error, so both are settled from what the flight noted before the error itself is
    // read.
    if (timedOut) return {Failure::TimedOut, "no answer within " + Seconds(timeoutSeconds)};
    if (certificate) return {Failure::Tls, CertificateWords(certificate)};
    if (!error) return {Failure::Other, "no answer"};
    const std::string message = error->message ? error->message : "";
    if (error->domain == G_RESOLVER_ERROR) return {Failure::NameNotFound, "the server's name was not found"};
    if (error->domain == G_TLS_ERROR) {
        if (error->code == G_TLS_ERROR_BAD_CERTIFICATE) return {Failure::Tls, "the certificate was refused"};
        return {Failure::Tls, "the secure connection failed: " + message};
    }
    if (error->domain == G_IO_ERROR) {
        switch (error->code) {
            case G_IO_ERROR_CONNECTION_REFUSED: return {Failure::Refused, "the connection was refused"};
            case G_IO_ERROR_TIMED_OUT: return {Failure::TimedOut, "the connection timed out"};
            case G_IO_ERROR_HOST_UNREACHABLE:
            case G_IO_ERROR_NETWORK_UNREACHABLE: return {Failure::Other, "no route to the server"};
            case G_IO_ERROR_PARTIAL_INPUT:
            case G_IO_ERROR_BROKEN_PIPE:  // also G_IO_ERROR_CONNECTION_CLOSED
                return {Failure::Broken, "the connection broke off: " + message};
            // Other I/O errors go on to the last line and are told in the error's own words.
            default: break;
        }
    }
    if (error->domain == SOUP_SESSION_ERROR) return {Failure::Broken, "the answer could not be read: " + message};
    return {Failure::Other, message};
}

void CheckStop::Stop() {
    // Counted even when no check is listening, so that Check can make up for it when it starts.
    ++stops_;
    if (listener_) listener_();
}

CheckResult CheckSites(const std::vector<std::string>& addresses, const CheckOptions& options,
                       const CheckProgress& progress) {
    CheckRun run(options, progress);
    // Blocks until every site is finished or a stop has ended the check, running the main loop
    // meanwhile.
    return run.Check(addresses);
}

std::optional<std::chrono::seconds> RetryAfterDelay(std::string_view value, std::int64_t now) {
    // The GLib and libsoup calls need a terminating null, which a string_view does not promise.
    const std::string text(value);
    guint64 seconds = 0;
    // A day at most: a server asking for longer is rate-limited for this run whatever it asks.
    if (g_ascii_string_to_unsigned(text.c_str(), 10, 0, G_MAXUINT64, &seconds, nullptr)) {
        return std::chrono::seconds(std::min<guint64>(seconds, 86400));
    }
    g_autoptr(GDateTime) date = soup_date_time_new_from_http_string(text.c_str());
    // Neither a number nor a date, so there is no delay to report; this differs from a delay of 0.
    if (!date) return std::nullopt;
    const std::int64_t wait = g_date_time_to_unix(date) - now;
    // A date 90 seconds ahead gives 90, one already past gives 0, and one a week ahead gives
    // 86400, the same ceiling as for a number.
    return std::chrono::seconds(std::clamp<std::int64_t>(wait, 0, 86400));
}

}  // namespace quorvel
