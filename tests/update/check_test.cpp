/*
 * Runs the update check against a local HTTP server: a test publishes a manifest and a signature
 * file, calls check_for_update and compares the CheckResult, which holds a Release, NoUpdate or a
 * Failure with its text. The manifest is requested first, then its signature at the same address
 * with .sig added. The fixture signs with its own key pair and passes the public half to the
 * check, so a manifest made here can pass. The last two tests look at the configured address and
 * the built-in key and need no server.
 */
#include "update/check.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/signing_key.h"
#include "support/temp_tree.h"
#include "support/test_server.h"
#include "update/hex.h"

namespace vornacle::update {
namespace {

// Both texts are compared in full, so a change of wording in the update code has to be repeated
// here.
constexpr std::string_view NOT_SIGNED = "The update information isn't signed by Vornacle, so it was ignored.";
constexpr std::string_view DAMAGED = "The update information is damaged.";

// The digest mixes upper and lower case so that a test can see it come out in lower case.
const std::string GOOD_MANIFEST =
    R"({"version": "0.3.0", "notes": "ignored", "windows": {"url": "https://example.test/vornacle.exe",)"
    R"( "sha256": "ABCDEF0123456789abcdef0123456789ABCDEF0123456789abcdef0123456789"}})";

// The missing-file test also matches on this text, so the "failure: " prefix is part of what it
// expects.
std::string describe(const CheckResult& result) {
  if (const auto* release = std::get_if<Release>(&result)) return "release " + release->version;
  if (std::holds_alternative<NoUpdate>(result)) return "no update";
  return "failure: " + std::get<Failure>(result).text;
}

// A server that offers a manifest and its signature at /downloads/latest.json, with
// VORNACLE_UPDATE_URL pointing at it, and a key pair of this test.
class Check : public ::testing::Test {
 protected:
  // Publishing again replaces both replies, which lets a loop run many cases on one server.
  void publish(const std::string& manifest, const std::string& signature_text) {
    server.set_body("/downloads/latest.json", manifest);
    server.set_body("/downloads/latest.json.sig", signature_text);
  }
  // The signature covers the exact bytes given, even when they aren't JSON, so a malformed
  // manifest gets past the signature check and reaches the parser.
  void publish_signed(const std::string& manifest) { publish(manifest, key.sign_hex(manifest)); }
  CheckResult check() { return check_for_update(key.public_key_hex()); }

  test::NoProxy no_proxy;
  test::TestServer server;
  test::SigningKey key;
  // Has to stay below server: members are initialized in the order they are declared, and this
  // initializer calls server.url().
  test::ScopedEnv address{"VORNACLE_UPDATE_URL", server.url("/downloads/latest.json")};
};

TEST_F(Check, AGoodSignedManifestOffersTheRelease) {
  publish_signed(GOOD_MANIFEST);
  const auto result = check();
  ASSERT_TRUE(std::holds_alternative<Release>(result)) << describe(result);
  const auto& release = std::get<Release>(result);
  EXPECT_EQ(release.version, "0.3.0");
  EXPECT_EQ(release.url, "https://example.test/vornacle.exe");
  EXPECT_EQ(release.sha256, "abcdef0123456789abcdef0123456789abcdef0123456789abcdef0123456789");
  // Exactly two requests, in this order; the check reports the program's address but doesn't
  // download from it.
  EXPECT_EQ(server.requests(),
            (std::vector<std::string>{"/downloads/latest.json", "/downloads/latest.json.sig"}));
}

TEST_F(Check, TheSignatureTextIsReadAsHexadecimalWithWhiteSpaceAroundIt) {
  const std::string good = key.sign_hex(GOOD_MANIFEST);
  std::string upper = good;
  // The cast to unsigned char is needed because std::toupper is undefined for negative values
  // other than EOF, and plain char may be signed.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::string changed_manifest = GOOD_MANIFEST;
  changed_manifest[changed_manifest.size() - 3] ^= 0x01;  // one byte inside the sha256 text

  struct Case {
    const char* what;
    std::string manifest;
    std::string signature;
    bool verifies;
  };
  // A good signature is 128 digits for 64 bytes. Dropping one digit leaves 127, which can't form
  // whole bytes; adding "00" makes 65 bytes and dropping two digits makes 63. The bytes around the
  // third case are a no-break space and an ideographic space in UTF-8, so trimming has to go
  // beyond ASCII. White space between the digits is still refused.
  const Case cases[] = {
      {"ending in a line feed", GOOD_MANIFEST, good + "\n", true},
      {"upper case", GOOD_MANIFEST, upper, true},
      {"white space of every kind around it", GOOD_MANIFEST, "\xc2\xa0 \t\r\n" + good + "\r\n\xe3\x80\x80",
       true},
      {"empty", GOOD_MANIFEST, "", false},
      {"only white space", GOOD_MANIFEST, " \n", false},
      {"odd length", GOOD_MANIFEST, good.substr(1), false},
      {"one byte too long", GOOD_MANIFEST, good + "00", false},
      {"one byte too short", GOOD_MANIFEST, good.substr(2), false},
      {"white space inside", GOOD_MANIFEST, good.substr(0, 64) + " " + good.substr(64), false},
      {"not hexadecimal", GOOD_MANIFEST, std::string(128, 'g'), false},
      {"not UTF-8", GOOD_MANIFEST, good + "\xff", false},
      {"over a manifest changed by one byte", changed_manifest, good, false},
      {"by another key", GOOD_MANIFEST, test::SigningKey().sign_hex(GOOD_MANIFEST), false},
  };
  for (const auto& c : cases) {
    publish(c.manifest, c.signature);
    const auto result = check();
    if (c.verifies) {
      EXPECT_TRUE(std::holds_alternative<Release>(result)) << c.what << ": " << describe(result);
    } else {
      // An unreadable signature and a readable one that doesn't match give the same failure, so
      // the user sees one message for both.
      EXPECT_EQ(result, CheckResult(Failure{std::string(NOT_SIGNED)})) << c.what << ": " << describe(result);
    }
  }
}

TEST_F(Check, ASignedManifestIsReadByItsKeys) {
  // The sha256 "00" is far too short for a digest, yet the last case expects it in the Release
  // unchanged: the check passes the text on without testing its length.
  const std::string windows = R"("windows": {"url": "https://example.test/v.exe", "sha256": "00"})";
  struct Case {
    const char* what;
    std::string manifest;
    CheckResult expected;
  };
  // A document that doesn't parse, isn't an object or lacks a version string is damaged, while a
  // missing or unusable windows part only means there is no update. The rows rely on the running
  // version being 0.2.0. If it rose to 0.2.1, the rows with that version would still give
  // NoUpdate, but because of the version and no longer because of their windows part. The leading
  // "v" is accepted in the comparison and kept in the Release.
  const Case cases[] = {
      {"not JSON", "version: 0.3.0", Failure{std::string(DAMAGED)}},
      {"something after the document", R"({"version": "0.3.0"} x)", Failure{std::string(DAMAGED)}},
      {"a byte-order mark before it", "\xef\xbb\xbf{\"version\": \"0.3.0\"}", Failure{std::string(DAMAGED)}},
      {"not an object", R"(["0.3.0"])", Failure{std::string(DAMAGED)}},
      {"a number as version", R"({"version": 3, )" + windows + "}", Failure{std::string(DAMAGED)}},
      {"no version", "{" + windows + "}", Failure{std::string(DAMAGED)}},
      {"the running version", R"({"version": "0.2.0", )" + windows + "}", NoUpdate{}},
      {"an older version", R"({"version": "0.1.9", )" + windows + "}", NoUpdate{}},
      {"newer without windows", R"({"version": "0.2.1"})", NoUpdate{}},
      {"windows not an object", R"({"version": "0.2.1", "windows": "https://example.test/v.exe"})",
       NoUpdate{}},
      {"windows without sha256", R"({"version": "0.2.1", "windows": {"url": "https://example.test/v.exe"}})",
       NoUpdate{}},
      {"a number as url", R"({"version": "0.2.1", "windows": {"url": 1, "sha256": "00"}})", NoUpdate{}},
      {"white space after the document", R"({"version": "v0.3.0", )" + windows + "}\n\t \r\n",
       Release{"v0.3.0", "https://example.test/v.exe", "00"}},
  };
  for (const auto& c : cases) {
    publish_signed(c.manifest);
    const auto result = check();
    EXPECT_EQ(result, c.expected) << c.what << ": " << describe(result);
  }
}

TEST_F(Check, AMissingFileOrAnOversizedOneFailsWithTheStageOfTheDownload) {
  publish_signed(GOOD_MANIFEST);
  // Replaces only the signature published above; the manifest is still served, so the failure
  // comes from the second download.
  server.set("/downloads/latest.json.sig", test::TestServer::Reply{404, "gone", {}, {}});
  const std::string missing = describe(check());
  EXPECT_TRUE(missing.starts_with("failure: Couldn't check for updates (")) << missing;
  EXPECT_NE(missing.find("404"), std::string::npos) << missing;

  // A signature file may hold at most 1,024 bytes, white space included.
  publish(GOOD_MANIFEST, key.sign_hex(GOOD_MANIFEST) + std::string(1024 - 128, '\n'));
  // 128 digits and 896 line feeds make exactly 1,024 bytes, which is still allowed.
  EXPECT_TRUE(std::holds_alternative<Release>(check()));
  // One line feed more makes 1,025 bytes. The size is judged on the raw download, before trimming
  // could bring it back to 128 digits.
  publish(GOOD_MANIFEST, key.sign_hex(GOOD_MANIFEST) + std::string(1024 - 127, '\n'));
  EXPECT_EQ(check(), CheckResult(Failure{"The download failed (the response is larger than 1024 bytes)."}));

  // The manifest may hold 1 MiB; an endless one is cut off at the limit.
  test::TestServer::Reply endless;
  endless.kind = test::TestServer::Reply::Kind::Endless;
  server.set("/downloads/latest.json", endless);
  // The signature on the server is still the oversized one, but the manifest is fetched first, so
  // the message names its limit of 1,048,576 bytes and not 1,024.
  EXPECT_EQ(check(),
            CheckResult(Failure{"The download failed (the response is larger than 1048576 bytes)."}));
  EXPECT_LT(server.endless_bytes_sent(), 64ull * 1024 * 1024);
}

TEST_F(Check, BothDownloadsTogetherMustEndWithinTheTimeLimit) {
  using Reply = test::TestServer::Reply;
  // Splits a body into at most the given number of pieces, sent 150 ms apart. The division rounds
  // up: 128 signature digits in 10 pieces give (128 + 9) / 10 = 13 bytes each, nine full pieces
  // and a last one of 11. The size has to be read before the body is moved into the reply.
  const auto drip = [](std::string body, std::size_t pieces) {
    Reply reply;
    reply.kind = Reply::Kind::Drip;
    reply.drip_bytes = (body.size() + pieces - 1) / pieces;
    reply.drip_gap = std::chrono::milliseconds(150);
    reply.body = std::move(body);
    return reply;
  };
  const struct {
    const char* what;
    Reply manifest;
    Reply signature;
  } cases[] = {
      // A byte every 150 ms: the manifest alone would take minutes.
      {"a manifest handed out a byte at a time", drip(GOOD_MANIFEST, GOOD_MANIFEST.size()),
       drip(key.sign_hex(GOOD_MANIFEST), 1)},
      // About 1.5 seconds each: either fits the limit alone, both together do not.
      {"two files that each fit the limit", drip(GOOD_MANIFEST, 10), drip(key.sign_hex(GOOD_MANIFEST), 10)},
  };
  for (const auto& c : cases) {
    server.set("/downloads/latest.json", c.manifest);
    server.set("/downloads/latest.json.sig", c.signature);
    // The two seconds are one budget for both files. If the clock started again for the signature,
    // the second case would succeed, since each file needs only about 1.5 seconds.
    EXPECT_EQ(check_for_update(key.public_key_hex(), std::chrono::seconds(2)),
              CheckResult(Failure{"Couldn't check for updates (the server didn't finish answering within 2 "
                                  "seconds)."}))
        << c.what;
  }
}

TEST_F(Check, TheBuiltInKeyRefusesATestManifest) {
  publish_signed(GOOD_MANIFEST);
  // The same manifest and signature pass in the first test; only the key differs, because a call
  // without arguments uses the built-in one.
  EXPECT_EQ(check_for_update(), CheckResult(Failure{std::string(NOT_SIGNED)}));
}

TEST(ManifestAddress, TheEnvironmentReplacesTheBuiltInAddressWhenSetAndNotEmpty) {
  // Only the scheme and the end of the address are fixed here, so the host can change without
  // touching this test.
  EXPECT_TRUE(built_in_manifest_address().starts_with("https://"));
  EXPECT_TRUE(built_in_manifest_address().ends_with("/downloads/latest.json"));
  {
    // Each guard lives in its own block, so one value is gone before the next is set.
    test::ScopedEnv unset("VORNACLE_UPDATE_URL");
    EXPECT_EQ(manifest_address(), built_in_manifest_address());
  }
  {
    test::ScopedEnv empty("VORNACLE_UPDATE_URL", "");
    EXPECT_EQ(manifest_address(), built_in_manifest_address());
  }
#ifndef _WIN32
  // Bytes that are no UTF-8; Windows keeps its environment in UTF-16, which holds no such value.
  {
    test::ScopedEnv invalid("VORNACLE_UPDATE_URL", "http://example.test/\xff");
    EXPECT_EQ(manifest_address(), built_in_manifest_address());
  }
#endif
  {
    test::ScopedEnv spaced("VORNACLE_UPDATE_URL", " http://127.0.0.1:1/m.json ");
    // The spaces stay: the value is used as it is, without trimming.
    EXPECT_EQ(manifest_address(), " http://127.0.0.1:1/m.json ");
  }
}

TEST(BuiltInKey, IsAnEd25519PublicKeyInHexadecimal) {
  EXPECT_EQ(built_in_public_key().size(), 64u);
  // A key that doesn't decode becomes an empty byte string, so the test reports size 0 instead of
  // throwing.
  EXPECT_EQ(decode_hex(built_in_public_key()).value_or(Bytes{}).size(), 32u);
}

}  // namespace
}  // namespace vornacle::update
