/*
 * Holds a binding of CryptoPrimitives to fixed answers for hashing, key derivation, AES, CTR, GCM,
 * GMAC, random bytes and wiping. The fixture builds one binding per test through the Factory, and
 * the tests turn hex text into bytes, call the binding and compare the result as hex again. Later
 * checks lean on earlier ones: the hand-made HKDF uses HMAC, the CTR carry test uses the single
 * AES block, and GMAC is compared with GCM. The suite is type-parameterized, so it runs only where
 * a binding's test instantiates it with its Factory.
 */
#pragma once
// Published vectors that every binding of CryptoPrimitives must give, run
// against each binding. A binding's test supplies a Factory:
//   static std::unique_ptr<CryptoPrimitives> Make();
#include "platform/contract/vector_bytes.h"
#include "platform/crypto_primitives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <latch>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace yc::contract {
namespace primitive_vectors {

// NIST SP 800-38A F.5.5 (CTR-AES256); its counter carries out of the last byte.
inline constexpr std::string_view CtrKey = "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4";
// The block after this one has a counter ending in fcfdff00, since adding 1 to fcfdfeff carries
// into the next byte.
inline constexpr std::string_view CtrCounter = "f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff";
inline constexpr std::string_view CtrPlain = "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                                             "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";
// Four blocks of 16 bytes, which lets the offset test start at blocks 0 to 3.
inline constexpr std::string_view CtrCipherText = "601ec313775789a5b7a7f504bbf3d228f443e3ca4d62b59aca84e990cacaf5c5"
                                                  "2b0930daa23de94ce87017ba2d84988ddfc9c58db67aada613c2dd08457941a6";

// The GCM test cases of McGrew and Viega for 256-bit keys with 96-bit IVs.
struct GcmCase {
    // Serves as the label in failure messages, so a failing row can be told from the others.
    const char* name;
    // All hex text, two digits a byte, and `cipher` is as long as `plain`. These are views, so
    // whatever text they point at must outlive the case.
    std::string_view key, nonce, plain, aad, cipher, tag;
};
inline constexpr std::string_view GcmZeroKey = "0000000000000000000000000000000000000000000000000000000000000000";
inline constexpr std::string_view GcmKey = "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308";
inline constexpr std::string_view GcmNonce = "cafebabefacedbaddecaf888";
inline constexpr std::string_view GcmPlain = "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a72"
                                             "1c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b391aafd255";
// Also serves the shorter case 16: under one key and nonce GCM encrypts as a key stream, so a
// shorter text gives a prefix of the same cipher text. The additional data changes the tag alone.
inline constexpr std::string_view GcmCipher = "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa"
                                              "8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0abcc9f662898015ad";
// The tests below pick rows by index, 0 for the case without text and 3 for the one with
// additional data, so new rows belong at the end. Row 3 takes 120 hex digits, which is 60 bytes,
// and so ends in a partial block of 12.
inline const GcmCase GcmCases[] = {
    {"test case 13", GcmZeroKey, "000000000000000000000000", "", "", "", "530f8afbc74536b9a963b4f1c4cb738b"},
    {"test case 14", GcmZeroKey, "000000000000000000000000", "00000000000000000000000000000000", "",
     "cea7403d4d606b6e074ec5d3baf39d18", "d0d1c8a799996bf0265b98b5d48ab919"},
    {"test case 15", GcmKey, GcmNonce, GcmPlain, "", GcmCipher, "b094dac5d93471bdec1a502270e3cc6c"},
    {"test case 16", GcmKey, GcmNonce, GcmPlain.substr(0, 120), "feedfacedeadbeeffeedfacedeadbeefabaddad2",
     GcmCipher.substr(0, 120), "76fc6ece0f4e1768cddf8853bb2d551b"},
};

} // namespace primitive_vectors

template <class Factory>
class PrimitiveVectors : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture for each test, so no state of a binding carries over from one
    // test to the next.
    std::unique_ptr<CryptoPrimitives> owned = Factory::Make();
    // Declared after `owned` because members are initialized in order of declaration. It binds at
    // once, so Make must return an object. Tests reach it through `this->`, as the base class
    // depends on the template parameter.
    CryptoPrimitives& primitives = *owned;
};

TYPED_TEST_SUITE_P(PrimitiveVectors);

// One hash for all of them, so each Finish must also start it afresh.
TYPED_TEST_P(PrimitiveVectors, Sha256GivesTheFips180Digests)
{
    using namespace primitive_vectors;
    const std::unique_ptr<Sha256Hash> hash = this->primitives.Sha256();
    ASSERT_NE(hash, nullptr);
    // The lengths matter as well as the text. The 56-byte message leaves no room in its 64-byte
    // block for the padding byte and the 8-byte length, so a second block is needed; a million
    // bytes are exactly 15625 blocks, so the padding gets a block to itself. The empty message
    // follows "abc" and would show any state left by it.
    const struct {
        std::string message, digest;
    } cases[] = {
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) {
        AddInUnevenPieces(*hash, BytesOf(c.message));
        EXPECT_EQ(ToHex(hash->Finish()), c.digest) << c.message.substr(0, 60);
    }
}

TYPED_TEST_P(PrimitiveVectors, HmacSha256GivesTheRfc4231Results)
{
    using namespace primitive_vectors;
    // Longer than SHA-256's 64-byte block, so HMAC must hash the key first; a shorter key is
    // padded with zeros instead.
    const Bytes largerThanABlock = Repeat(0xaa, 131);
    const struct {
        const char* name;
        Bytes key, data;
        std::string mac;
    } cases[] = {
        {"RFC 4231 case 1", Repeat(0x0b, 20), Ascii("Hi There"),
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"RFC 4231 case 2", Ascii("Jefe"), Ascii("what do ya want for nothing?"),
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {"RFC 4231 case 4", Counting(0x01, 25), Repeat(0xcd, 50),
         "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
        {"RFC 4231 case 6", largerThanABlock,
         Ascii("Test Using Larger Than Block-Size Key - Hash Key First"),
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {"RFC 4231 case 7", largerThanABlock,
         Ascii("This is a test using a larger than block-size key and a larger than block-size data. The key "
               "needs to be hashed before being used by the HMAC algorithm."),
         "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
        {"empty key, empty data", {}, {}, "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad"},
    };
    // The last row has empty vectors for key and data, whose data() may be null, so a binding has
    // to accept a null pointer with size zero.
    for (const auto& c : cases)
        EXPECT_EQ(ToHex(this->primitives.HmacSha256(c.key, c.data)), c.mac) << c.name;
}

TYPED_TEST_P(PrimitiveVectors, HkdfGivesTheRfc5869ResultsAndDerivesFromEmptyKeyMaterial)
{
    using namespace primitive_vectors;
    const struct {
        const char* name;
        Bytes ikm, salt, info;
        std::string okm;
    } cases[] = {
        {"RFC 5869 case 1", Repeat(0x0b, 22), Counting(0x00, 13), Counting(0xf0, 10),
         "3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf34007208d5b887185865"},
        {"RFC 5869 case 2", Counting(0x00, 80), Counting(0x60, 80), Counting(0xb0, 80),
         "b11e398dc80327a1c8e7f78c596a49344f012eda2d4efad8a050cc4c19afa97c59045a99cac7827271cb41c65e590e09da3275600c2f"
         "09b8367793a9aca3db71cc30c58179ec3e87c14c01d5c1f3434f1d87"},
        {"RFC 5869 case 3", Repeat(0x0b, 22), {}, {},
         "8da4e775a563c18f715f802a063c5a31b8a11f5c5ee1879ec3454e5f3c738d2d9d201395faa4b61a96c8"},
    };
    for (const auto& c : cases) {
        // The size of the output buffer tells Hkdf how much to derive: 84 hex digits in case 1 ask
        // for 42 bytes, one whole digest and 10 bytes of a second.
        Bytes okm(c.okm.size() / 2);
        EXPECT_TRUE(this->primitives.Hkdf(c.ikm, c.salt, c.info, okm)) << c.name;
        EXPECT_EQ(ToHex(okm), c.okm) << c.name;
    }

    // An empty pass phrase is key material like any other: extract and expand
    // by hand over HMAC, held to its vectors above.
    const Bytes salt = Ascii("salt"), info = Ascii("info");
    // Extract: the salt is the HMAC key and the key material, here empty, is the message.
    const Digest32 prk = this->primitives.HmacSha256(salt, {});
    Bytes block = info;
    // Expand numbers its blocks from 1 with a single byte at the end of the message.
    block.push_back(1);
    const Digest32 first = this->primitives.HmacSha256(prk, block);
    // From the second block on, the message begins with the digest before it, so this is first
    // digest, info, then 2.
    block.assign(first.begin(), first.end());
    block.insert(block.end(), info.begin(), info.end());
    block.push_back(2);
    const Digest32 second = this->primitives.HmacSha256(prk, block);
    Bytes okm(40);
    ASSERT_TRUE(this->primitives.Hkdf({}, salt, info, okm));
    // 40 bytes are the 32 of the first digest and 8 of the second, hence 16 hex digits of the
    // latter.
    EXPECT_EQ(ToHex(okm), ToHex(first) + ToHex(second).substr(0, 16));

    // RFC 5869 allows 255 digests of output, no more.
    Bytes longest(255 * 32), tooLong(255 * 32 + 1);
    // The block number is one byte that starts at 1, so 255 × 32 = 8160 bytes is the most; the
    // 8161st byte would need block 256.
    EXPECT_TRUE(this->primitives.Hkdf(Repeat(0x0b, 22), salt, info, longest));
    EXPECT_FALSE(this->primitives.Hkdf(Repeat(0x0b, 22), salt, info, tooLong));
}

TYPED_TEST_P(PrimitiveVectors, Pbkdf2GivesThePublishedResultsAndRefusesZeroIterations)
{
    using namespace primitive_vectors;
    // The 64-byte keys need two blocks of SHA-256 output, so they also test the block number that
    // goes in with the salt. The rows with one and two iterations differ in nothing else, which
    // singles out the step that combines the rounds.
    const struct {
        const char* name;
        std::string password, salt;
        std::uint32_t iterations;
        std::string key;
    } cases[] = {
        {"RFC 7914 section 11, first", "passwd", "salt", 1,
         "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
         "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
        {"RFC 7914 section 11, second", "Password", "NaCl", 80000,
         "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
         "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d"},
        {"one iteration", "password", "salt", 1, "1205e6fc161dddfb14f8287977a37bcd63783cab6d92f937beb974ae29ac28af"},
        {"two iterations", "password", "salt", 2, "ae47278a53b4057655595c429dcdabb20d3bd8ece4dcaa1d80193424c1e15c69"},
        // Scrypt's first published vector derives with both empty; as Python's hashlib gives it.
        {"empty password and salt", "", "", 1,
         "f7ce0b653d2d72a4108cf5abe912ffdd777616dbbb27a70e8204f3ae2d0f6fad"
         "89f68f4811d1e87bcc3bd7400a9ffd29094f0184639574f39ae5a1315217bcd7"},
    };
    for (const auto& c : cases) {
        // As with Hkdf, the buffer's size sets how much is derived.
        Bytes key(c.key.size() / 2);
        EXPECT_TRUE(this->primitives.Pbkdf2Sha256(BytesOf(c.password), BytesOf(c.salt), c.iterations, key)) << c.name;
        EXPECT_EQ(ToHex(key), c.key) << c.name;
    }
    Bytes key(32);
    // PBKDF2 is defined for one iteration or more, so zero must be reported as a failure. What the
    // buffer then holds is left open.
    EXPECT_FALSE(this->primitives.Pbkdf2Sha256(Ascii("password"), Ascii("salt"), 0, key));
}

// FIPS 197 C.3 and SP 800-38A F.1.5, the second in place.
TYPED_TEST_P(PrimitiveVectors, Aes256BlockGivesThePublishedResults)
{
    using namespace primitive_vectors;
    const Bytes fipsKey = FromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    Block16 out{};
    ASSERT_TRUE(this->primitives.Aes256Block(fipsKey.data(), BlockFromHex("00112233445566778899aabbccddeeff"), out));
    EXPECT_EQ(ToHex(out), "8ea2b7ca516745bfeafc49904b496089");

    const Bytes key = FromHex(CtrKey);
    // The ECB example shares its key and plaintext with the CTR one, so the first 16 bytes of that
    // text serve here.
    Block16 block = BlockFromHex(CtrPlain.substr(0, 32));
    // Input and output are the same block, so a binding must not write output before it is done
    // reading the input.
    ASSERT_TRUE(this->primitives.Aes256Block(key.data(), block, block));
    EXPECT_EQ(ToHex(block), "f3eed1bdb5d2a03c064b5a7e3db181f8");
}

// From every block offset, whole blocks or not, into another buffer or in place.
TYPED_TEST_P(PrimitiveVectors, CtrGivesTheSp80038aResultsFromAnyBlockOffset)
{
    using namespace primitive_vectors;
    const Bytes key = FromHex(CtrKey), plain = FromHex(CtrPlain), cipher = FromHex(CtrCipherText);
    const Block16 counter = BlockFromHex(CtrCounter);
    const std::unique_ptr<CtrCipher> ctr = this->primitives.Aes256Ctr(key.data());
    ASSERT_NE(ctr, nullptr);
    // Each pair starts on a block boundary and stays within the 64 bytes. {1, 33} covers bytes 16
    // to 48 and so ends one byte into block 3.
    const struct {
        std::uint64_t block;
        std::size_t size;
    } spans[] = {{0, 64}, {1, 48}, {2, 32}, {3, 16}, {0, 1}, {0, 15}, {0, 17}, {1, 33}, {2, 31}, {3, 5}};
    for (const auto& s : spans) {
        const std::size_t at = s.block * 16;
        // The key stream depends only on key and block number, so a run from the middle must equal
        // the same slice of the whole cipher text.
        const std::string expected = ToHex(ByteView(cipher).subspan(at, s.size));
        Bytes out(s.size);
        // `counter` stays that of block 0 in every call; the block number is passed beside it and
        // Apply has to add it.
        ASSERT_TRUE(ctr->Apply(counter, s.block, plain.data() + at, out.data(), s.size));
        EXPECT_EQ(ToHex(out), expected) << "from block " << s.block << ", " << s.size << " bytes";
        // A copy of just this span, as Apply overwrites it and `plain` is needed for the next one.
        Bytes inPlace(plain.begin() + static_cast<std::ptrdiff_t>(at),
                      plain.begin() + static_cast<std::ptrdiff_t>(at + s.size));
        ASSERT_TRUE(ctr->Apply(counter, s.block, inPlace.data(), inPlace.data(), s.size));
        EXPECT_EQ(ToHex(inPlace), expected) << "in place from block " << s.block << ", " << s.size << " bytes";
    }
}

// Each block of the key stream is AES of the counter advanced as one 128-bit
// integer, also where it carries across 32, 64 and 128 bits.
TYPED_TEST_P(PrimitiveVectors, CtrCounterCarriesAcrossAllSixteenBytes)
{
    using namespace primitive_vectors;
    const Bytes key = FromHex(CtrKey);
    const std::unique_ptr<CtrCipher> ctr = this->primitives.Aes256Ctr(key.data());
    ASSERT_NE(ctr, nullptr);
    // The first three cross 32, 64 and 128 bits from the third block on: fffffffe, ffffffff, then
    // the carry. The last one carries into its upper half only with the largest offset below.
    const char* counters[] = {"000000000000000000000000fffffffe", "0000000000000000fffffffffffffffe",
                              "fffffffffffffffffffffffffffffffe", "0123456789abcdef0123456789abcdef"};
    for (const char* counterHex : counters) {
        const Block16 counter = BlockFromHex(counterHex);
        // The large offsets check that a binding adds all 64 bits of the block number, and carries
        // into the upper half of the counter.
        for (std::uint64_t offset : {0ull, 1ull, 3ull, 0x100000000ull, ~0ull}) {
            // Encrypting zeros gives the key stream itself. The 69 bytes are four whole blocks and
            // one of 5 bytes.
            Bytes stream(4 * 16 + 5, 0);
            ASSERT_TRUE(ctr->Apply(counter, offset, stream.data(), stream.data(), stream.size()));
            for (std::size_t i = 0; i * 16 < stream.size(); ++i) {
                Block16 expected{};
                // Advanced in two steps because offset + i could wrap: with ~0 and i = 1 the
                // 64-bit sum would be 0, while the counter has to go on by 2^64.
                ASSERT_TRUE(this->primitives.Aes256Block(key.data(), Advanced(Advanced(counter, offset), i), expected));
                // 16 for the first four blocks, then 69 - 64 = 5.
                const std::size_t size = std::min<std::size_t>(16, stream.size() - i * 16);
                EXPECT_EQ(ToHex(ByteView(stream).subspan(i * 16, size)), ToHex(ByteView(expected).first(size)))
                    << counterHex << " +" << offset << " +" << i;
            }
        }
    }
}

// The format splits one key stream into shares across threads that run at once.
TYPED_TEST_P(PrimitiveVectors, CtrSharesAppliedFromSeveralThreadsAtOnceMatchOneCall)
{
    using namespace primitive_vectors;
    const Bytes key = FromHex(CtrKey);
    const Block16 counter = BlockFromHex(CtrCounter);
    const std::unique_ptr<CtrCipher> ctr = this->primitives.Aes256Ctr(key.data());
    ASSERT_NE(ctr, nullptr);
    const Bytes plain = Pattern(4 * 1024 * 1024 + 7);
    Bytes whole(plain.size());
    // One call over the whole text is the reference for the split runs.
    ASSERT_TRUE(ctr->Apply(counter, 0, plain.data(), whole.data(), plain.size()));

    constexpr std::size_t threads = 8;
    // Rounded down to whole blocks, since a share can start only at a block number. 4194311 bytes
    // give shares of 524288, and the last thread takes 524295, the 7 odd bytes included.
    const std::size_t share = plain.size() / threads / 16 * 16;
    for (int round = 0; round < 10; ++round) {
        Bytes split(plain.size());
        // One char for each thread: the packed bits of a std::vector<bool> share bytes, so writing
        // them from several threads would be a data race.
        std::vector<char> applied(threads, 0);
        // Holds the workers until all eight are there, so that their calls to the one cipher
        // really overlap. The rounds repeat this, as a clash might not show the first time.
        std::latch start(threads);
        std::vector<std::thread> workers;
        for (std::size_t t = 0; t < threads; ++t)
            workers.emplace_back([&, t] {
                // `t` is captured by value because the loop goes on changing it while the workers
                // run.
                const std::size_t at = t * share, size = t + 1 == threads ? plain.size() - at : share;
                start.arrive_and_wait();
                applied[t] = ctr->Apply(counter, at / 16, plain.data() + at, split.data() + at, size);
            });
        for (std::thread& worker : workers)
            worker.join();
        // Read only after the joins, which make the workers' writes visible here.
        EXPECT_EQ(applied, std::vector<char>(threads, 1));
        ASSERT_TRUE(split == whole) << "round " << round;
    }
}

TYPED_TEST_P(PrimitiveVectors, GcmGivesThePublishedResults)
{
    using namespace primitive_vectors;
    for (const GcmCase& c : GcmCases) {
        const Bytes key = FromHex(c.key), nonce = FromHex(c.nonce), aad = FromHex(c.aad);
        const std::unique_ptr<ChunkCipher> gcm = this->primitives.Aes256Gcm(key.data());
        ASSERT_NE(gcm, nullptr) << c.name;
        Bytes data = FromHex(c.plain);  // none: null data, as the interface allows
        std::uint8_t tag[TagSize] = {};
        // Seal encrypts in place and writes the tag apart from the text, so `data` keeps its size.
        // Open then takes that same buffer and tag back to the plaintext, which tests both
        // directions.
        ASSERT_TRUE(gcm->Seal(nonce.data(), aad, data.data(), data.size(), tag)) << c.name;
        EXPECT_EQ(ToHex(data), c.cipher) << c.name;
        EXPECT_EQ(ToHex(ByteView(tag)), c.tag) << c.name;
        ASSERT_TRUE(gcm->Open(nonce.data(), aad, data.data(), data.size(), tag)) << c.name;
        EXPECT_EQ(ToHex(data), c.plain) << c.name;
    }
}

// A refused chunk leaves no plaintext, and the cipher still opens the next.
TYPED_TEST_P(PrimitiveVectors, GcmRefusesAnAlteredTagAadTextOrNonce)
{
    using namespace primitive_vectors;
    for (const GcmCase& c : {GcmCases[0], GcmCases[3]}) {
        const Bytes key = FromHex(c.key);
        const std::unique_ptr<ChunkCipher> gcm = this->primitives.Aes256Gcm(key.data());
        ASSERT_NE(gcm, nullptr);
        // The byte numbers are the first and last of each field in case 16: 16 bytes of tag, 20 of
        // additional data, 60 of text. For the nonce it is the last of 12.
        const struct {
            const char* what;
            std::string_view GcmCase::*field;
            std::size_t byte;
        } alterations[] = {{"tag", &GcmCase::tag, 0},       {"tag", &GcmCase::tag, 15},
                           {"aad", &GcmCase::aad, 0},       {"aad", &GcmCase::aad, 19},
                           {"text", &GcmCase::cipher, 0},   {"text", &GcmCase::cipher, 59},
                           {"nonce", &GcmCase::nonce, 11}};
        for (const auto& a : alterations) {
            // Byte n begins at hex digit 2n; an empty field has no such digit, so its rows are
            // passed over.
            if (a.byte * 2 >= (c.*a.field).size())
                continue;  // test case 13 has no text or aad to alter
            // One bit of the byte's top hex digit flipped.
            std::string changed(c.*a.field);
            changed[a.byte * 2] = changed[a.byte * 2] == '0' ? '1' : '0';
            // The altered case only views `changed`, which therefore has to live until the bytes
            // have been read from it.
            GcmCase altered = c;
            altered.*a.field = changed;
            const Bytes nonce = FromHex(altered.nonce), aad = FromHex(altered.aad), tag = FromHex(altered.tag);
            Bytes data = FromHex(altered.cipher);
            EXPECT_FALSE(gcm->Open(nonce.data(), aad, data.data(), data.size(), tag.data())) << c.name << " " << a.what;
            // An altered tag or additional data leaves the cipher text right, so decrypting it
            // would give exactly the plaintext; that is what must not remain in the buffer. Case
            // 13 has no text to compare.
            if (!data.empty()) {
                EXPECT_NE(ToHex(data), c.plain) << c.name << " " << a.what;
            }
        }
        // The same cipher object now gets the unaltered input, so a refusal must not leave it in a
        // failed state.
        const Bytes nonce = FromHex(c.nonce), aad = FromHex(c.aad), tag = FromHex(c.tag);
        Bytes data = FromHex(c.cipher);
        ASSERT_TRUE(gcm->Open(nonce.data(), aad, data.data(), data.size(), tag.data())) << c.name;
        EXPECT_EQ(ToHex(data), c.plain) << c.name;
    }
}

// GMAC is GCM with the zero nonce and no text: held to test case 13, then to
// the GCM above over messages in uneven pieces, by one hash that each Finish
// starts afresh.
TYPED_TEST_P(PrimitiveVectors, GmacIsTheTagOfGcmWithoutText)
{
    using namespace primitive_vectors;
    const Bytes zeroKey = FromHex(GcmZeroKey);
    const std::unique_ptr<GmacHash> zeroKeyed = this->primitives.Gmac(zeroKey.data());
    ASSERT_NE(zeroKeyed, nullptr);
    // Finish with nothing added must give the tag of an empty message.
    EXPECT_EQ(ToHex(zeroKeyed->Finish()), "530f8afbc74536b9a963b4f1c4cb738b");

    const Bytes key = FromHex(GcmKey);
    const std::unique_ptr<GmacHash> gmac = this->primitives.Gmac(key.data());
    const std::unique_ptr<ChunkCipher> gcm = this->primitives.Aes256Gcm(key.data());
    ASSERT_NE(gmac, nullptr);
    ASSERT_NE(gcm, nullptr);
    const std::uint8_t zeroNonce[GcmNonceSize] = {};
    // The 20-byte message does not fill its second block, which GHASH pads with zeros. The empty
    // one comes after others, so anything left from them would change its tag.
    for (const Bytes& message : {FromHex(GcmCases[3].aad), FromHex(GcmPlain), Bytes{}, Pattern(100000)}) {
        std::uint8_t expected[TagSize] = {};
        // The message goes in as additional data with no text, which makes the tag a MAC over the
        // message alone. Null data with size zero must be accepted here.
        ASSERT_TRUE(gcm->Seal(zeroNonce, message, nullptr, 0, expected));
        AddInUnevenPieces(*gmac, message);
        EXPECT_EQ(ToHex(gmac->Finish()), ToHex(ByteView(expected))) << message.size() << " bytes";
    }
}

TYPED_TEST_P(PrimitiveVectors, RandomBytesFillTheWholeBufferAndDifferEachCall)
{
    // Both start as zeros, so bytes a call left unwritten would stay zero and be found below.
    Bytes first(4096, 0), second(4096, 0);
    ASSERT_TRUE(this->primitives.RandomBytes(first));
    ASSERT_TRUE(this->primitives.RandomBytes(second));
    EXPECT_NE(first, second);
    // A block of 16 zeros is as good as impossible where every byte is drawn.
    const Bytes zeros(16, 0);
    // Looks at 256 blocks, so a gap in the middle or a short fill at the end is noticed too. A
    // block of zeros by chance has odds of 1 in 2^128.
    for (std::size_t at = 0; at < first.size(); at += 16)
        EXPECT_FALSE(std::equal(zeros.begin(), zeros.end(), first.begin() + static_cast<std::ptrdiff_t>(at)))
            << "block at " << at;
}

TYPED_TEST_P(PrimitiveVectors, WipeZeroesExactlyTheBytesItIsGiven)
{
    Bytes data(64, 0x5a);
    // Leaves 8 bytes before and 16 after the wiped 40. The filler is not zero, so a wipe that runs
    // over either end shows up as well as one that stops short.
    this->primitives.Wipe(data.data() + 8, 40);
    Bytes expected(64, 0x5a);
    std::fill_n(expected.begin() + 8, 40, 0);
    EXPECT_EQ(data, expected);
}

// GoogleTest needs each test of a type-parameterized suite named here, so a new or renamed test
// has to be entered in this list too.
REGISTER_TYPED_TEST_SUITE_P(PrimitiveVectors, Sha256GivesTheFips180Digests, HmacSha256GivesTheRfc4231Results,
                            HkdfGivesTheRfc5869ResultsAndDerivesFromEmptyKeyMaterial,
                            Pbkdf2GivesThePublishedResultsAndRefusesZeroIterations,
                            Aes256BlockGivesThePublishedResults, CtrGivesTheSp80038aResultsFromAnyBlockOffset,
                            CtrCounterCarriesAcrossAllSixteenBytes,
                            CtrSharesAppliedFromSeveralThreadsAtOnceMatchOneCall, GcmGivesThePublishedResults,
                            GcmRefusesAnAlteredTagAadTextOrNonce, GmacIsTheTagOfGcmWithoutText,
                            RandomBytesFillTheWholeBufferAndDifferEachCall, WipeZeroesExactlyTheBytesItIsGiven);

} // namespace yc::contract
