#pragma once

#include <boost/interprocess/mapped_region.hpp>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

/// The companion application's side of the mailbox: the segment, which it creates, and the lock. Ids are 16 bytes.
class ServedMailbox {
public:
    struct Letter {
        std::string sender;
        std::string payload;
        bool well_formed;  ///< At most 1023 bytes, and zeros behind them.
    };

    /// Replaces whatever segment an earlier companion left.
    ServedMailbox();
    ~ServedMailbox();

    /// Writes the heartbeat as though that had happened `age` ago.
    void beat(std::chrono::milliseconds age = {});

    /// Takes the lock unless a client holds it; an abandoned lock is replaced, for the next attempt.
    bool try_lock();
    void unlock();

    // The rest needs the lock.

    /// Takes what is addressed to the companion, in slot order.
    std::vector<Letter> collect();

    /// False when there is no room yet.
    bool post(const std::string& client, const std::string& payload);

    /// Whether a slot still holds a letter that some client has not taken.
    bool holds_letters_for_clients() const;

    /// Whether the client's table entry says that it has not come by for so long.
    bool is_absent(const std::string& client, std::chrono::milliseconds limit) const;

    /// Frees the client's table entry and the slots addressed to it.
    void forget(const std::string& client);

private:
    char* at(std::size_t offset) const { return static_cast<char*>(segment_.get_address()) + offset; }
    char* slot(std::size_t index) const;
    char* find_entry(const std::string& client) const;
    bool open_lock();

    boost::interprocess::mapped_region segment_;
    boost::interprocess::mapped_region lock_;
};

}  // namespace sim
