#include "tests/sim/companion/served_mailbox.h"

#include <boost/interprocess/shared_memory_object.hpp>

#include <algorithm>
#include <atomic>
#include <string_view>

namespace sim {
namespace {

namespace ipc = boost::interprocess;

constexpr char kSegmentName[] = "VELKSDKSharedMemIPC";
constexpr std::size_t kSegmentSize = 106744, kHeartbeat = 106400, kLockTime = 106408, kRecoveryFlag = 106416;
constexpr std::size_t kSlots = 100, kSlotSize = 1064, kSender = 4, kReceiver = 20, kLength = 36, kData = 40;
constexpr std::size_t kTable = 106424, kEntries = 10, kEntrySize = 32, kEntryId = 1, kLastSeen = 24;
constexpr std::string_view kOwnId = "VELK-SDK-IPC-SRV";

constexpr char kLockName[] = "VELKSDKSharedMemIPCMutex";
constexpr std::size_t kLockSize = 12, kLockWord = 8;
constexpr std::uint32_t kLockInitialised = 2;
constexpr std::int64_t kLockAbandonedMs = 2000;

std::int64_t now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

template <class T>
std::atomic_ref<T> field(void* base, std::size_t offset = 0) {
    return std::atomic_ref(*reinterpret_cast<T*>(static_cast<char*>(base) + offset));
}

std::string_view id_at(const char* address) {
    return {address, 16};
}

bool is_for(char* slot, std::string_view receiver) {
    return field<std::uint32_t>(slot) != 0 && id_at(slot + kReceiver) == receiver;
}

ipc::mapped_region create(const char* name, std::size_t size) {
    ipc::permissions everyone;
    everyone.set_unrestricted();
    ipc::shared_memory_object object(ipc::create_only, name, ipc::read_write, everyone);
    object.truncate(static_cast<ipc::offset_t>(size));
    return {object, ipc::read_write};
}

}  // namespace

ServedMailbox::ServedMailbox() {
    ipc::shared_memory_object::remove(kSegmentName);
    segment_ = create(kSegmentName, kSegmentSize);
    field<std::int64_t>(at(kLockTime)) = now_ms();
    beat();
}

ServedMailbox::~ServedMailbox() {
    ipc::shared_memory_object::remove(kSegmentName);
}

void ServedMailbox::beat(std::chrono::milliseconds age) {
    field<std::int64_t>(at(kHeartbeat)) = now_ms() - age.count();
}

// Any step can lose a race with a client that creates or replaces the object; the next attempt starts afresh.
bool ServedMailbox::open_lock() {
    try {
        try {
            lock_ = {ipc::shared_memory_object(ipc::open_only, kLockName, ipc::read_write), ipc::read_write};
        } catch (const ipc::interprocess_exception&) {
            lock_ = create(kLockName, kLockSize);
            field<std::uint32_t>(lock_.get_address()) = kLockInitialised;
        }
    } catch (const ipc::interprocess_exception&) {
        return false;
    }
    return lock_.get_size() >= kLockSize && field<std::uint32_t>(lock_.get_address()) == kLockInitialised;
}

bool ServedMailbox::try_lock() {
    const auto lock_time = field<std::int64_t>(at(kLockTime));
    std::uint32_t free_word = 0;
    if (open_lock() && field<std::uint32_t>(lock_.get_address(), kLockWord).compare_exchange_strong(free_word, 1)) {
        lock_time = now_ms();
        return true;
    }

    const auto recovering = field<std::uint8_t>(at(kRecoveryFlag));
    std::uint8_t nobody = 0;
    if (now_ms() - lock_time > kLockAbandonedMs && recovering.compare_exchange_strong(nobody, 1)) {
        ipc::shared_memory_object::remove(kLockName);
        lock_time = now_ms();
        recovering = 0;
    }
    return false;
}

void ServedMailbox::unlock() {
    field<std::uint32_t>(lock_.get_address(), kLockWord) = 0;
}

char* ServedMailbox::slot(std::size_t index) const {
    return at(index * kSlotSize);
}

std::vector<ServedMailbox::Letter> ServedMailbox::collect() {
    std::vector<Letter> letters;
    for (std::size_t i = 0; i < kSlots; ++i) {
        if (is_for(slot(i), kOwnId)) {
            const std::string_view data(slot(i) + kData, kSlotSize - kData);
            const std::uint32_t length = field<std::uint32_t>(slot(i), kLength);
            letters.push_back({std::string(id_at(slot(i) + kSender)), std::string(data.substr(0, length)),
                               length < data.size() && data.find_first_not_of('\0', length) == data.npos});
            field<std::uint32_t>(slot(i)) = 0;
        }
    }
    return letters;
}

bool ServedMailbox::holds_letters_for_clients() const {
    for (std::size_t i = 0; i < kSlots; ++i) {
        if (field<std::uint32_t>(slot(i)) != 0 && id_at(slot(i) + kReceiver) != kOwnId) {
            return true;
        }
    }
    return false;
}

bool ServedMailbox::post(const std::string& client, const std::string& payload) {
    // A client reads in slot order, so stay behind what it has not taken yet.
    char* target = nullptr;
    for (std::size_t i = kSlots; i-- > 0 && !is_for(slot(i), client);) {
        if (field<std::uint32_t>(slot(i)) == 0) {
            target = slot(i);
        }
    }
    if (target == nullptr) {
        return false;
    }
    std::fill_n(target, kSlotSize, '\0');
    kOwnId.copy(target + kSender, 16);
    client.copy(target + kReceiver, 16);
    field<std::uint32_t>(target, kLength) = static_cast<std::uint32_t>(payload.size());
    payload.copy(target + kData, kSlotSize - kData);
    field<std::uint32_t>(target) = 1;
    return true;
}

char* ServedMailbox::find_entry(const std::string& client) const {
    for (std::size_t i = 0; i < kEntries; ++i) {
        if (char* entry = at(kTable + i * kEntrySize); id_at(entry + kEntryId) == client) {
            return entry;
        }
    }
    return nullptr;
}

bool ServedMailbox::is_absent(const std::string& client, std::chrono::milliseconds limit) const {
    char* entry = find_entry(client);
    return entry != nullptr && now_ms() - field<std::int64_t>(entry, kLastSeen) > limit.count();
}

void ServedMailbox::forget(const std::string& client) {
    if (char* entry = find_entry(client)) {
        *entry = 0;
    }
    for (std::size_t i = 0; i < kSlots; ++i) {
        if (is_for(slot(i), client)) {
            field<std::uint32_t>(slot(i)) = 0;
        }
    }
}

}  // namespace sim
