#include "companion/cryptor.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/sim/companion/gcm.h"
#include "tests/support/recording_logger.h"

namespace {

using namespace velk_sdk::internal::secure_ipc;

TEST(AesGcm, MatchesThePublishedVector) {
    // Test case 14 of the GCM specification: key, nonce and one block of plaintext, all zeros.
    const std::string ciphertext = "\xce\xa7\x40\x3d\x4d\x60\x6b\x6e\x07\x4e\xc5\xd3\xba\xf3\x9d\x18";
    const std::string full_tag = "\xd0\xd1\xc8\xa7\x99\x99\x6b\xf0\x26\x5b\x98\xb5\xd4\x8a\xb9\x19";
    const std::array<std::uint8_t, 32> key{};

    std::string error;
    const auto engine = CreateAesGcm(key, error);
    ASSERT_TRUE(engine) << error;
    Bytes output(16), tag(engine->TagLength());
    EXPECT_EQ(engine->Encrypt({}, Bytes(16), output, tag).status, IAesGcm::kSuccess);
    EXPECT_EQ(output, ToBytes(ciphertext));
    EXPECT_EQ(tag, ToBytes(full_tag.substr(0, 12)));

    EXPECT_EQ(sim::Gcm(key).apply_keystream(std::string(16, '\0')), ciphertext);
    EXPECT_EQ(sim::Gcm(key).tag(ciphertext), full_tag);
}

class Cryptor : public testing::Test {
protected:
    test::RecordingLogger log;
    CSecureIPCLogger logger{&log};
    const Bytes material = ToBytes("sixteen bytes id");
    const Bytes plain = ToBytes("a text of more than one block");
    CCryptor tagged{material, true, &logger};
    CCryptor untagged{material, false, &logger};
};

TEST_F(Cryptor, TheTagFollowsTheSameCiphertext) {
    const Bytes cipher = untagged.Encrypt(plain);
    const Bytes sealed = tagged.Encrypt(plain);
    ASSERT_EQ(sealed.size(), plain.size() + 12);
    EXPECT_EQ(Bytes(sealed.begin(), sealed.end() - 12), cipher);
    EXPECT_EQ(tagged.Encrypt(plain), sealed) << "messages are not chained";

    EXPECT_EQ(tagged.Decrypt(sealed), plain);
    EXPECT_FALSE(log.has("Ignore auth tag mismatch"));
    EXPECT_EQ(untagged.Decrypt(cipher), plain);
    EXPECT_TRUE(log.has("Ignore auth tag mismatch", LogLevel::Info));
}

TEST_F(Cryptor, WithATagEveryChangeOrTruncationIsRefused) {
    const Bytes sealed = tagged.Encrypt(plain);
    for (std::size_t i = 0; i < sealed.size(); ++i) {
        Bytes changed = sealed;
        changed[i] ^= 1;
        EXPECT_EQ(tagged.Decrypt(changed), Bytes()) << "byte " << i;
        EXPECT_EQ(tagged.Decrypt(Bytes(sealed.data(), sealed.data() + i)), Bytes()) << "length " << i;
    }
    EXPECT_TRUE(log.has("Decryption failed with error -1073700862"));
    EXPECT_EQ(tagged.Decrypt(sealed), plain);
}

TEST_F(Cryptor, PlaintextsHaveOneTo512Bytes) {
    for (CCryptor* cryptor : {&tagged, &untagged}) {
        log.clear();
        EXPECT_EQ(cryptor->Decrypt(cryptor->Encrypt(Bytes(1, 7))), Bytes(1, 7));
        EXPECT_EQ(cryptor->Decrypt(cryptor->Encrypt(Bytes(512, 7))), Bytes(512, 7));

        EXPECT_EQ(cryptor->Encrypt({}), Bytes());
        EXPECT_TRUE(log.has("Data or Key is empty to encrypt"));
        EXPECT_EQ(cryptor->Encrypt(Bytes(513)), Bytes());
        EXPECT_TRUE(log.has("Encryption failed with error -1073741789"));
        EXPECT_EQ(cryptor->Decrypt(Bytes(1024)), Bytes());
        EXPECT_TRUE(log.has("Decryption failed with error -1073741789"));
    }
}

TEST_F(Cryptor, KeyMaterialOfAnotherSizeFailsEveryCall) {
    CCryptor broken(Bytes(15), false, &logger);
    EXPECT_TRUE(log.has("Failed to initialize cryptographic engine", LogLevel::Error));
    EXPECT_EQ(broken.Encrypt(plain), Bytes());
    EXPECT_EQ(broken.Decrypt(plain), Bytes());
}

}  // namespace
