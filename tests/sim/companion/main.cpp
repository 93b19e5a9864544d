// The simulated companion application. sim::Companion starts it and speaks its line protocol.
//
//   sim_companion VERSION ANSWERS_LOGINS
//
// Commands:  send CLIENT TEXT   dismiss   silence AGE_MS   resume   seize-lock   deliver
//            Each is answered by "done 0"; "deliver" once the clients have taken all that was sent to them.
// Reports:   ready 0   connected CLIENT   left CLIENT   message CLIENT JSON   fault CLIENT TEXT
// Clients are numbered from 1; client 0 is all of them. The end of the input ends the program.

#include <algorithm>
#include <chrono>
#include <deque>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

#include "common/build_settings.h"
#include "tests/sim/companion/companion_message.h"
#include "tests/sim/companion/gcm.h"
#include "tests/sim/companion/served_mailbox.h"

namespace sim {
namespace {

using namespace std::chrono_literals;

constexpr auto kCycle = 10ms;
constexpr auto kClientExpiry = 20s;
constexpr char kGoodbye[] = "Veduzavion Disconnected";

// Called under Application's mutex, or before the server thread starts, so lines of the two
// threads do not mix. endl flushes, since the reader waits for each line.
void report(const char* what, int client = 0, const std::string& detail = {}) {
    std::cout << what << ' ' << client << ' ' << detail << std::endl;
}

/// The cipher as one protocol version uses it with one client.
class Envelope {
public:
    // Versions 1 and 2 send no tag; later ones send the first 12 of its 16 bytes, so a text of 20
    // bytes is sealed into 32.
    Envelope(int version, const std::string& client) : gcm_(key(version, client)), tag_size_(version > 2 ? 12 : 0) {}

    std::string seal(const std::string& text) const {
        const std::string ciphertext = gcm_.apply_keystream(text);
        return ciphertext + gcm_.tag(ciphertext).substr(0, tag_size_);
    }

    std::optional<std::string> open(const std::string& payload) const {
        const std::string text = gcm_.apply_keystream(payload.substr(0, payload.size() - tag_size_));
        // Sealing again checks the tag. For a payload shorter than the tag the length above wraps,
        // substr takes it whole, and the longer resealed text cannot match. Without a tag this
        // accepts any payload, and a wrong key shows up only as text that is no message.
        return seal(text) == payload ? std::optional(text) : std::nullopt;
    }

private:
    static Gcm::Key key(int version, const std::string& client) {
        const std::string doubled = client + client;
        Gcm::Key key = velk::build_settings::kCompanionKeyBase;
        for (std::size_t i = 0; i < key.size(); ++i) {
            // Version 1 has one key for all clients; the others mix in the client's name twice
            // over, so a name needs at least 16 bytes to cover the 32 of the key.
            key[i] ^= version == 1 ? velk::build_settings::kCompanionKeyMask[i] : static_cast<std::uint8_t>(doubled[i]);
        }
        return key;
    }

    Gcm gcm_;
    std::size_t tag_size_;
};

// Serves the mailbox from one thread through cycle and takes commands from another through obey;
// mutex_ is held for the whole of either call. obey fills outboxes and sets flags, which the next
// cycle acts on.
class Application {
public:
    Application(int version, bool answers_logins) : version_(version), answers_logins_(answers_logins) {}

    void cycle() {
        const std::lock_guard lock(mutex_);
        if (silent_) {
            return;
        }
        // Beats before it tries the lock, so a client that holds the lock for long does not make
        // the application look dead.
        mailbox_.beat();
        if (!mailbox_.try_lock()) {
            return;
        }
        // Returns without unlocking, and silent_ keeps later cycles from reaching the unlock.
        if (seizing_lock_) {
            silent_ = true;
            report("done");
            return;
        }
        for (const auto& letter : mailbox_.collect()) {
            read(letter);
        }
        for (auto& [id, client] : clients_) {
            if (client.connected && mailbox_.is_absent(id, kClientExpiry)) {
                // drop keeps the map entry, so the loop may go on and the client has the same
                // number if it comes back.
                drop(id, client);
            }
            // A letter leaves the outbox only once post has accepted it; otherwise it stays first
            // and the next cycle tries again, which keeps the order.
            while (!client.outbox.empty() && mailbox_.post(id, client.outbox.front())) {
                client.outbox.pop_front();
            }
        }
        // Looked at under the lock, which a client holds from taking a letter until it has handed it on.
        if (delivering_ && everything_posted() && !mailbox_.holds_letters_for_clients()) {
            delivering_ = false;
            report("done");
        }
        mailbox_.unlock();
    }

    void obey(const std::string& line) {
        const std::lock_guard lock(mutex_);
        std::istringstream words(line);
        std::string command, text;
        int number = 0;
        // "send 2 TEXT" gives number 2 and then TEXT; a command without a number leaves number 0
        // and text empty.
        words >> command >> number;
        std::getline(words.ignore(), text);

        if (command == "send") {
            send(number, text);
        } else if (command == "dismiss") {
            dismiss();
        } else if (command == "silence") {
            silent_ = true;
            mailbox_.beat(std::chrono::milliseconds(number));
        } else if (command == "resume") {
            silent_ = false;
        } else if (command == "deliver") {
            delivering_ = true;
            return;  // The cycle answers once the clients have taken everything.
        } else if (command == "seize-lock") {
            // A silent cycle returns before it comes to the lock, so the silence has to end first.
            silent_ = false;
            seizing_lock_ = true;
            return;  // The cycle answers once it has the lock.
        } else {
            report("fault", 0, "unknown command " + command);
        }
        report("done");
    }

private:
    struct Client {
        int number = 0;
        bool connected = false;
        std::deque<std::string> outbox;
    };

    void read(const ServedMailbox::Letter& letter) {
        const auto [position, is_new] = clients_.try_emplace(letter.sender);
        Client& client = position->second;
        if (is_new) {
            // Counted after the insertion, so the first sender is 1; entries are never erased, so
            // no number is given twice.
            client.number = static_cast<int>(clients_.size());
        }

        if (!letter.well_formed) {
            report("fault", client.number, "malformed slot");
        } else if (letter.payload == "Veduzavion Request V4.0") {
            client.connected = true;
            // Replaces the outbox: what was queued before the new request is discarded and the
            // answer goes first.
            client.outbox = {"Veduzavion Established V" + std::to_string(version_) + ".0"};
            report("connected", client.number);
        } else if (letter.payload == kGoodbye) {
            drop(letter.sender, client);
        } else if (client.connected) {
            read_message(Envelope(version_, letter.sender), letter.payload, client);
        }
    }

    void read_message(const Envelope& envelope, const std::string& payload, Client& client) const {
        const auto text = envelope.open(payload);
        const auto message = text ? CompanionMessage::from_json(*text) : std::nullopt;
        if (!message) {
            report("fault", client.number, text ? "not a flat JSON object of strings" : "wrong tag");
            return;
        }
        // Written anew and not passed on as received: to_json escapes line breaks, and one between
        // the tokens of the received text would split the report.
        report("message", client.number, message->to_json());

        const bool login = message->id == "MSG_SP_LOGIN";
        if (answers_logins_ && (login || message->id == "MSG_SP_LOG_OUT")) {
            const CompanionMessage answer{"MSG_SP_LOGIN_STATUS", {{"Status", login ? "true" : "false"}}};
            client.outbox.push_back(envelope.seal(answer.to_json()));
        }
    }

    bool everything_posted() const {
        return std::all_of(clients_.begin(), clients_.end(),
                           [](const auto& entry) { return entry.second.outbox.empty(); });
    }

    void drop(const std::string& id, Client& client) {
        client.connected = false;
        client.outbox.clear();
        mailbox_.forget(id);
        report("left", client.number);
    }

    void send(int number, const std::string& text) {
        for (auto& [id, client] : clients_) {
            if (client.connected && (number == 0 || number == client.number)) {
                // Sealed anew for each receiver, as the key can depend on its name.
                client.outbox.push_back(Envelope(version_, id).seal(text));
            }
        }
    }

    void dismiss() {
        for (auto& [id, client] : clients_) {
            // The goodbye goes out unsealed, behind what is still to be posted, and only once: a
            // second dismiss finds connected already false.
            if (std::exchange(client.connected, false)) {
                client.outbox.push_back(kGoodbye);
            }
        }
    }

    const int version_;
    const bool answers_logins_;

    std::mutex mutex_;
    ServedMailbox mailbox_;
    std::map<std::string, Client> clients_;
    bool silent_ = false;
    bool seizing_lock_ = false;
    bool delivering_ = false;
};

}  // namespace
}  // namespace sim

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: sim_companion VERSION ANSWERS_LOGINS\n";
        return 2;
    }
    std::cin.tie(nullptr);  // or reading would flush the output under the other thread's hands

    sim::Application application(std::stoi(argv[1]), std::stoi(argv[2]) != 0);
    sim::report("ready");

    // Declared after application, so it is destroyed first: at the end of the input jthread asks
    // for the stop and joins while the application still exists.
    const std::jthread server([&](const std::stop_token& stop) {
        while (!stop.stop_requested()) {
            application.cycle();
            std::this_thread::sleep_for(sim::kCycle);
        }
    });
    for (std::string line; std::getline(std::cin, line);) {
        application.obey(line);
    }
}
