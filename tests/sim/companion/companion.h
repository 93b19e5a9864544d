#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "tests/sim/companion/companion_message.h"
#include "tests/support/child_process.h"

namespace sim {

struct CompanionOptions {
    /// The protocol version that it announces and speaks: 1 to 4, or 0 for an answer that names none of those.
    int version = 4;

    /// Confirms every login and logout by itself.
    bool answers_logins = true;
};

/// Starts the simulated companion application, a process that serves the mailbox, and drives it from one thread.
///
///     sim::Companion companion;
///     // ... a softphone logs in and reports a call ...
///     const auto call = companion.await_message("MSG_INCOMING_CALL");
///     companion.send({"MSG_HS_ACCEPT_CALL", {{"CallId", (*call)["CallId"]}}});
///
/// Each await takes the oldest event of its kind, leaves the others for later, and gives up after test::kPatience.
/// Link with sim_companion_handle. Under Wine there is one mailbox for all tests: name the resource "mailbox".
class Companion {
public:
    /// Clients are numbered from 1, in the order in which they first write. This stands for all or any of them.
    static constexpr int kAnyClient = 0;

    /// Returns once a fresh segment is being served; throws std::runtime_error when that does not happen.
    explicit Companion(const CompanionOptions& options = {});

    /// Ends the program in good order, which removes the segment.
    ~Companion();

    /// The number of the next client whose connection request is accepted.
    std::optional<int> await_connection();

    /// Whether the client says goodbye, or stays away until it is given up.
    [[nodiscard]] bool await_departure(int client = kAnyClient);

    /// The next message with this "MessageId", or with any.
    std::optional<CompanionMessage> await_message(const std::string& id = {}, int client = kAnyClient);

    /// The messages that have arrived and were not awaited.
    std::vector<CompanionMessage> take_messages();

    /// What clients did wrong so far: a malformed slot, a wrong tag, a text that is no message.
    std::vector<std::string> faults();

    /// Sends to clients that are connected now; they get what is sent in order.
    void send(const CompanionMessage& message, int client = kAnyClient) { send_text(message.to_json(), client); }

    /// Encrypts and sends any one line in place of a message.
    void send_text(const std::string& text, int client = kAnyClient);

    /// Returns once the clients have taken everything that was sent to them: each has then handed it on to its
    /// library, since a client takes letters under the mailbox's lock and hands them on before it lets go.
    void await_delivery();

    /// Tells all clients that the connection is over, and goes on serving.
    void dismiss_clients();

    /// Stops serving and beating, as though `since` ago: clients notice at 5 seconds.
    void go_silent(std::chrono::milliseconds since = {});
    void resume();

    /// Ends the process as a crash would, leaving the segment behind.
    void kill();
    void die_holding_lock();

private:
    struct Event {
        std::string kind;
        int client = 0;
        std::string detail;
    };

    void command(const std::string& line);
    bool read_event(std::chrono::milliseconds limit);
    void read_waiting_events();
    std::optional<Event> await(const std::string& kind, int client = kAnyClient, const std::string& message_id = {});

    test::ChildProcess process_;
    std::deque<Event> events_;
    std::vector<std::string> faults_;
};

}  // namespace sim
