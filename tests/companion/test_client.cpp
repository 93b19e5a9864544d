// A second process on the link: it logs in, and prints the id of each call that it is told to accept until its input
// ends.

#include <iostream>
#include <limits>

#include "common/task_executor.h"
#include "companion/secure_ipc_client.h"

using namespace velk_sdk::internal::secure_ipc;
using namespace velk_sdk::internal::secure_ipc_client;

namespace {

struct Printer : ISecureIPCClientListener {
    void OnVeduzavionStatusChanged(bool /*connected*/) override { client->SendMessage(CIPCMessage(MSG_SP_LOGIN)); }
    void OnMessageReceived(const CIPCMessage& message) override {
        if (message.MessageType == MSG_HS_ACCEPT_CALL) {
            std::cout << message.CallId << std::endl;
        }
    }
    std::shared_ptr<ISecureIPCClient> client;
};

}  // namespace

int main() {
    std::cin.tie(nullptr);  // or reading would flush the output under the executor's hands
    const auto executor = velk::callcontrol::sdk::CTaskExecutor::GetInstance();
    const auto printer = std::make_shared<Printer>();
    printer->client = CSecureIPCClient::GetInstance(printer, std::make_shared<CSecureIPCLogger>(nullptr),
                                                    std::make_shared<CSecureIPCTaskExecutor>(),
                                                    {.cycle = std::chrono::milliseconds(10)});
    printer->client->Veduzav();

    std::cin.ignore(std::numeric_limits<std::streamsize>::max());
    executor->RunAndWait([&] { printer->client->DestroyInstance(); });
    executor->DestroyInstance();
}
