// XXTEA known answers from an independent reference, the payload block and its lengths.
#include <cstring>
#include <fstream>
#include <sstream>

#include "base/upload/uploadlib/drosk/Base64.h"
#include "base/upload/uploadlib/httpoperator/XXTEA.h"
#include "fnd/str.h"
#include "maker_service_test.h"
#include "support/fixtures.h"

namespace zorvan::testing {
namespace {

// Each whitespace-separated token is read as a hexadecimal 32-bit word.
std::vector<std::uint32_t> parseWords(const std::string& text) {
    std::vector<std::uint32_t> out;
    std::istringstream in(text);
    std::string w;
    while (in >> w)
        out.push_back(static_cast<std::uint32_t>(std::stoul(w, nullptr, 16)));
    return out;
}

TEST(XXTEATest, KnownAnswersOfTheReference) {
    std::ifstream in(fixturePath("maker_service/xxtea_vectors.txt"));
    std::string line;
    int count = 0;
    // Each line holds key, plaintext and ciphertext, separated by "|".
    while (std::getline(in, line)) {
        SCOPED_TRACE(line);
        auto parts = fnd::str::components(line, "|");
        ASSERT_EQ(parts.size(), 3u);
        auto keyWords = parseWords(parts[0]);
        auto plain = parseWords(parts[1]);
        auto cipher = parseWords(parts[2]);
        XXTEA::Key key{keyWords[0], keyWords[1], keyWords[2], keyWords[3]};
        auto v = plain;
        // A positive count enciphers in place and a negative count deciphers, both returning 0 on
        // success.
        EXPECT_EQ(XXTEA::btea(v.data(), static_cast<int>(v.size()), key), 0);
        EXPECT_EQ(v, cipher);
        EXPECT_EQ(XXTEA::btea(v.data(), -static_cast<int>(v.size()), key), 0);
        EXPECT_EQ(v, plain);
        ++count;
    }
    // The vectors file must hold exactly five lines, so a lost or empty file fails here instead of
    // passing with no checks.
    EXPECT_EQ(count, 5);
    // The published all-zero vector, as bytes.
    std::uint32_t zero[2] = {0, 0};
    XXTEA::btea(zero, 2, XXTEA::Key{});
    EXPECT_EQ(fnd::str::hex(zero, 8), "ab043705808c5d57");
    // One word, and no words, are refused untouched.
    std::uint32_t one[1] = {7};
    // Fewer than two words gives 1 in either direction and leaves the data unchanged.
    EXPECT_EQ(XXTEA::btea(one, 1, XXTEA::Key{}), 1);
    EXPECT_EQ(XXTEA::btea(one, -1, XXTEA::Key{}), 1);
    EXPECT_EQ(XXTEA::btea(one, 0, XXTEA::Key{}), 1);
    EXPECT_EQ(one[0], 7u);
}

TEST(XXTEATest, BlockLengthsAndDecipherRoundTrip) {
    const auto key = XXTEA::keyFromText("TRQM*&^%527364;:");
    // The key text's first four characters, 'T','R','Q','M', packed little-endian, give the first
    // key word.
    EXPECT_EQ(key[0], 0x4D515254u);
    struct Case {
        std::string text;
        std::size_t cipherBytes;
        int result;
    };
    // The block is the text rounded up to whole words plus one length word: 5 bytes give 2+1 words
    // (12), 8 give 12, 9 give 16; texts of up to 4 bytes make only two words and encipher returns
    // 0.
    const std::vector<Case> cases = {
        {"{\"a\"}", 12, 1}, {"{\"ab\":1}", 12, 1}, {"{\"abc\":1}", 16, 1},
        {"{}", 8, 0},       {"{\"a\"", 8, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(XXTEA::cipherLength(c.text.size()), c.cipherBytes);
        std::vector<std::uint8_t> out(c.cipherBytes, 0);
        EXPECT_EQ(XXTEA::encipher(out.data(), reinterpret_cast<const std::uint8_t*>(c.text.data()),
                                  c.text.size(), key),
                  c.result);
        if (c.result == 0) {
            // A refused text leaves the output untouched, still all zeros.
            EXPECT_EQ(out, std::vector<std::uint8_t>(c.cipherBytes, 0));
            continue;
        }
        std::vector<std::uint32_t> words(c.cipherBytes / 4);
        // Bytes go into words little-endian, matching the order encipher wrote them.
        for (std::size_t i = 0; i < out.size(); ++i)
            words[i / 4] |= std::uint32_t(out[i]) << (8 * (i % 4));
        XXTEA::btea(words.data(), -static_cast<int>(words.size()), key);
        // The last word holds the text's length in bytes.
        EXPECT_EQ(words.back(), c.text.size());
        std::string back(reinterpret_cast<const char*>(words.data()), 4 * (words.size() - 1));
        // The words before the length hold the text followed by zero bytes up to the word
        // boundary.
        std::string padded = c.text + std::string(back.size() - c.text.size(), '\0');
        EXPECT_EQ(back, padded);
    }
}

class XXTEAPayloadTest : public MakerServiceTest {};

TEST_F(XXTEAPayloadTest, PayloadIsBase64OfTheBlockPercentEscaped) {
    // The empty dictionary is too short to encipher: eight zero bytes.
    EXPECT_EQ(op_->stringXXTEA_BASE64_ENURLCODE_withAccountKey(nlohmann::json::object(), "psid"),
              "psid=AAAAAAAAAAA%3D");
    nlohmann::json account = {{"droskweibo", {{"uid", "5521"}, {"token", "a+b/c"}}}};
    std::string payload = op_->stringXXTEA_BASE64_ENURLCODE_withAccountKey(account, "psid");
    ASSERT_EQ(payload.rfind("psid=", 0), 0u);
    // Skips the "psid=" prefix checked just above.
    std::string base64 = *fnd::str::percentUnescape(payload.substr(5));
    std::string cipher = Base64::decodeString(base64);
    std::string text = account.dump();
    // The block size follows from the length of the account's JSON dump, by the same rule as
    // cipherLength.
    ASSERT_EQ(cipher.size(), XXTEA::cipherLength(text.size()));
    std::vector<std::uint32_t> words(cipher.size() / 4);
    std::memcpy(words.data(), cipher.data(), cipher.size());
    XXTEA::btea(words.data(), -static_cast<int>(words.size()),
                XXTEA::keyFromText(MakerServiceStandin::kXxteaKey));
    EXPECT_EQ(words.back(), text.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(words.data()), text.size()), text);
    // Base64's '+' and '/' must also be percent-escaped in the payload.
    EXPECT_EQ(payload.find('+'), std::string::npos);
    EXPECT_EQ(payload.find('/'), std::string::npos);
}

TEST_F(XXTEAPayloadTest, BindingRefusesAPayloadItCannotEncipher) {
    // The empty object dumps to "{}", too short to encipher, so binding answers the delegate with
    // a null value and sends no request.
    op_->DroskReg_partner_withDelegate(nlohmann::json::object(), delegate_);
    ASSERT_EQ(delegate_->calls, std::vector<std::string>{"bind"});
    EXPECT_TRUE(delegate_->value.is_null());
    EXPECT_EQ(standin_.server().requestCount(), 0u);
}

}  // namespace
}  // namespace zorvan::testing
