// A payload from the mailbox, through the cipher and the client of each protocol version.
// Input: the version, a client id, the place of a damaged bit, then the payload.

#include <memory>

#include "companion/cryptor.h"
#include "companion/secure_ipc_client.h"
#include "tests/fuzz/doubles.h"
#include "tests/fuzz/harness.h"

namespace fuzz {
namespace {

using namespace velk_sdk::internal::secure_ipc;
using namespace velk_sdk::internal::secure_ipc_client;

constexpr std::size_t kLongestMessage = 512;
constexpr std::size_t kTagSize = 12;

struct Listener : ISecureIPCClientListener {
    void OnVeduzavionStatusChanged(bool) override {}
    void OnMessageReceived(const CIPCMessage& message) override { types.push_back(message.MessageType); }

    std::vector<int> types;
};

/// The type of the one message that a client makes of the payload.
int receive(int version, const Bytes& payload) {
    const auto listener = std::make_shared<Listener>();
    const auto client = CSecureIPCClient::GetInstance(listener, std::make_shared<SilentLog<ISecureIPCLogger>>(),
                                                      std::make_shared<TaskQueue<ISecureIPCTaskExecutor>>());
    client->OnDataReceived(payload);  // Before the handshake there is no key.
    client->OnVeduzavionStatusChanged(true, version);
    client->OnDataReceived(payload);
    client->DestroyInstance();
    FUZZ_CHECK(listener->types.size() == 1);
    return listener->types[0];
}

}  // namespace

void run(Input input) {
    const int version = input.byte() % 5;
    const Bytes client_id = to_block(input.take(16));
    const auto damaged_bit = input.value<std::uint16_t>();
    const std::string text = input.rest();
    const Bytes payload = to_block(text);

    SilentLog<ISecureIPCLogger> log;
    const bool tagged = version >= 3;
    CCryptor cryptor(version == 1 ? Bytes() : client_id, tagged, &log);

    // As a ciphertext: nobody guesses a tag. Without one, any bytes decrypt to as many others.
    const bool fits = !payload.empty() && payload.size() <= kLongestMessage;
    FUZZ_CHECK(cryptor.Decrypt(payload).size() == (fits && !tagged ? payload.size() : 0));
    if (tagged) {
        FUZZ_CHECK(receive(version, payload) == MSG_UNKNOWN);
    }

    // As a plaintext: it comes back whole, or with a tag not at all.
    Bytes cipher = cryptor.Encrypt(payload);
    FUZZ_CHECK(cipher.size() == (fits ? payload.size() + (tagged ? kTagSize : 0) : 0));
    if (!fits) {
        return;
    }
    FUZZ_CHECK(cryptor.Decrypt(cipher) == payload);
    if (version == 1) {  // The other versions' keys depend on the client's random id.
        FUZZ_CHECK(receive(version, cipher) == CJsonMessageUtil(&log).JsonStrToMessage(text).MessageType);
    }
    cipher[damaged_bit / 8 % cipher.size()] ^= 1 << damaged_bit % 8;
    FUZZ_CHECK(cryptor.Decrypt(cipher).empty() == tagged);
}

std::vector<std::string> seeds() {
    std::vector<std::string> inputs;
    for (const std::uint8_t version : {1, 2, 4}) {
        const std::string head = bytes({version}) + "a 16-byte client" + bytes({0, 0});
        inputs.push_back(head + R"({"MessageId":"MSG_HS_ACCEPT_CALL","CallId":"1"})");
        inputs.push_back(head + std::string(kLongestMessage, ' '));
        inputs.push_back(head + std::string(kLongestMessage + kTagSize, ' '));
    }
    return inputs;
}

}  // namespace fuzz
