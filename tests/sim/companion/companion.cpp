/*
 * Drives the companion process by lines of text, one for each command or event. A command is
 * written and then waits for the event "done"; read_event turns each line that comes back into a
 * queued event or an entry of faults_. await searches the queue before it reads more, so events
 * that arrive while another is awaited, or while a command is under way, are kept in order for
 * later calls.
 */
#include "tests/sim/companion/companion.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace sim {

Companion::Companion(const CompanionOptions& options)
    : process_("sim_companion", {std::to_string(options.version), options.answers_logins ? "1" : "0"}) {
    if (!await("ready")) {
        throw std::runtime_error("the simulated companion did not start");
    }
}

Companion::~Companion() {
    process_.finish();
}

std::optional<int> Companion::await_connection() {
    const auto event = await("connected");
    return event ? std::optional(event->client) : std::nullopt;
}

bool Companion::await_departure(int client) {
    return await("left", client).has_value();
}

std::optional<CompanionMessage> Companion::await_message(const std::string& id, int client) {
    const auto event = await("message", client, id);
    return event ? CompanionMessage::from_json(event->detail) : std::nullopt;
}

std::vector<CompanionMessage> Companion::take_messages() {
    read_waiting_events();
    std::vector<CompanionMessage> messages;
    // The queue is emptied first and the other kinds are put back in their old order, so a
    // connection or departure can still be awaited.
    for (Event& event : std::exchange(events_, {})) {
        if (event.kind == "message") {
            messages.push_back(CompanionMessage::from_json(event.detail).value());
        } else {
            events_.push_back(std::move(event));
        }
    }
    return messages;
}

std::vector<std::string> Companion::faults() {
    read_waiting_events();
    return faults_;
}

void Companion::send_text(const std::string& text, int client) {
    command("send " + std::to_string(client) + " " + text);
}

void Companion::await_delivery() {
    command("deliver");
}

void Companion::dismiss_clients() {
    command("dismiss");
}

void Companion::go_silent(std::chrono::milliseconds since) {
    command("silence " + std::to_string(since.count()));
}

void Companion::resume() {
    command("resume");
}

void Companion::kill() {
    process_.kill();
}

void Companion::die_holding_lock() {
    // Answered only when the process holds the mailbox's lock and has gone silent, so the kill
    // finds it still holding the lock.
    command("seize-lock");
    kill();
}

void Companion::command(const std::string& line) {
    if (!process_.write_line(line) || !await("done")) {
        throw std::runtime_error("the simulated companion did not answer: " + line);
    }
}

bool Companion::read_event(std::chrono::milliseconds limit) {
    const auto line = process_.read_line(limit);
    if (!line) {
        return false;
    }
    std::istringstream words(*line);
    Event event;
    // "message 2 {...}" gives the kind "message", client 2 and the JSON as detail; ignore drops
    // the one space before it.
    words >> event.kind >> event.client;
    std::getline(words.ignore(), event.detail);
    if (event.kind == "fault") {
        faults_.push_back(event.detail);
    } else {
        events_.push_back(std::move(event));
    }
    return true;
}

void Companion::read_waiting_events() {
    while (read_event({})) {
    }
}

std::optional<Companion::Event> Companion::await(const std::string& kind, int client, const std::string& message_id) {
    const auto matches = [&](const Event& event) {
        return event.kind == kind && (client == kAnyClient || event.client == client) &&
               (message_id.empty() || CompanionMessage::from_json(event.detail).value().id == message_id);
    };
    const auto deadline = std::chrono::steady_clock::now() + test::kPatience;

    auto found = std::find_if(events_.begin(), events_.end(), matches);
    while (found == events_.end()) {
        const auto examined = std::ssize(events_);
        // Rounded up, so that a last 0.4 ms asks for 1 ms and not for a limit of 0.
        if (!read_event(std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()))) {
            return std::nullopt;
        }
        // Events before this index have been tried already. The search starts from a new iterator,
        // since push_back invalidates those of a deque; after a fault nothing was added and the
        // loop goes on.
        found = std::find_if(events_.begin() + examined, events_.end(), matches);
    }
    Event event = std::move(*found);
    events_.erase(found);
    return event;
}

}  // namespace sim
