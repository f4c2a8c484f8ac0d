/*
 * Drives fetch and fetch_streamed against a local server whose replies can be endless, stalled or
 * without a length, and fixes the limits on size, time, redirects and address schemes. fetch
 * returns the whole body, while fetch_streamed hands it in pieces to a receiver that can stop the
 * transfer. Failures have two openings: "Couldn't check for updates (" when no usable answer came,
 * and "The download failed (" when the answer began but its body couldn't be taken in full. The
 * redirect rule and the SHA-256 function are also tested directly, without a server.
 */
#include "update/fetch.h"

#include <gtest/gtest.h>

#include <string>

#include "support/signing_key.h"
#include "support/test_server.h"
#include "update/crypto.h"
#include "update/http_client.h"

namespace vornacle::update {
namespace {

using test::TestServer;
using namespace std::chrono_literals;

bool starts_with(const std::string& text, std::string_view start) {
  return text.starts_with(start);
}

// A fetch that succeeds is recorded as a test failure without ending the test; the empty string
// returned then fails the caller's comparison as well.
std::string failure_text(const FetchResult& result) {
  if (!result.ok()) return result.error();
  ADD_FAILURE() << "the fetch did not fail";
  return {};
}

class Fetch : public ::testing::Test {
 protected:
  test::NoProxy no_proxy;
  TestServer server;
};

TEST_F(Fetch, ReturnsTheBodyExactlyAsServed) {
  // The length is given because the text starts with a zero byte; without it the string would end
  // there and be empty.
  const std::string body("\x00\x01 binary\r\n\xff", 12);
  server.set_body("/file", body);
  const auto result = fetch(server.url("/file"), 1024);
  // The message is evaluated only if the assertion fails, so failure_text doesn't record a failure
  // of its own when the fetch succeeds.
  ASSERT_TRUE(result.ok()) << failure_text(result);
  EXPECT_EQ(result.value(), test::bytes_of(body));
}

TEST_F(Fetch, FollowsTenRedirectsButNotEleven) {
  // /hop/11 -> /hop/10 -> ... -> /hop/1 -> /end: eleven redirects from /hop/11, ten from /hop/10.
  server.set_body("/end", "arrived");
  server.set_redirect("/hop/1", "/end");
  // Odd hops answer 301 and even ones 302, so the chain shows that both are followed.
  for (int hop = 2; hop <= 11; ++hop) {
    server.set_redirect("/hop/" + std::to_string(hop), "/hop/" + std::to_string(hop - 1),
                        hop % 2 ? 301 : 302);
  }
  const auto ten = fetch(server.url("/hop/10"), 1024);
  ASSERT_TRUE(ten.ok()) << failure_text(ten);
  EXPECT_EQ(ten.value(), test::bytes_of("arrived"));

  const std::string eleven = failure_text(fetch(server.url("/hop/11"), 1024));
  EXPECT_TRUE(starts_with(eleven, "Couldn't check for updates (")) << eleven;
  EXPECT_TRUE(eleven.ends_with(").")) << eleven;
}

TEST_F(Fetch, AnErrorStatusIsAFailedRequest) {
  TestServer::Reply broken;
  broken.status = 500;
  broken.body = "the body of an error page is not the file";
  server.set("/broken", broken);
  // Nothing is set for /missing, which the server answers with 404.
  for (const char* path : {"/missing", "/broken"}) {
    const std::string text = failure_text(fetch(server.url(path), 1024));
    EXPECT_TRUE(starts_with(text, "Couldn't check for updates (")) << text;
    // Wrapping one side in std::string compares the text; two const char pointers would be
    // compared by address.
    EXPECT_NE(text.find(path == std::string("/missing") ? "404" : "500"), std::string::npos) << text;
  }
}

TEST_F(Fetch, OnlyWebAddressesAreFetchedAlsoAfterARedirect) {
  server.set_redirect("/to-file", "file:///etc/hostname");
  // The second address is a web address that redirects to a file, so the scheme has to be checked
  // again for the target of a redirect and not just for the address passed in.
  for (const std::string& address :
       {std::string("file:///etc/hostname"), server.url("/to-file"), std::string("not an address at all"),
        std::string("ftp://127.0.0.1/x")}) {
    const std::string text = failure_text(fetch(address, 1024));
    EXPECT_TRUE(starts_with(text, "Couldn't check for updates (")) << address << ": " << text;
  }
}

TEST_F(Fetch, ABodyOfExactlyTheLimitPassesAndOneByteMoreFails) {
  server.set_body("/file", std::string(1000, 'a'));
  // The limit is inclusive: 1,000 bytes pass with a limit of 1,000 and fail with 999.
  EXPECT_TRUE(fetch(server.url("/file"), 1000).ok());
  const std::string text = failure_text(fetch(server.url("/file"), 999));
  EXPECT_EQ(text, "The download failed (the response is larger than 999 bytes).");
}

TEST_F(Fetch, StopsReadingAnEndlessBodyAtTheLimit) {
  TestServer::Reply endless;
  endless.kind = TestServer::Reply::Kind::Endless;
  server.set("/endless", endless);
  const std::string text = failure_text(fetch(server.url("/endless"), 1'048'576));
  EXPECT_EQ(text, "The download failed (the response is larger than 1048576 bytes).");
  // What the server got into the connection: the limit plus what the two sides' socket buffers hold,
  // far from the cap it would reach if the client read on.
  EXPECT_LT(server.endless_bytes_sent(), 64ull * 1024 * 1024);
}

TEST_F(Fetch, AnAnnouncedBodyOverTheLimitFailsBeforeItIsRead) {
  TestServer::Reply huge;
  // The body is announced but doesn't follow, so the size message can come only from the header. A
  // client that waited for data would run into the time limit and report that instead. The
  // announced length is 300 MiB plus one byte.
  huge.kind = TestServer::Reply::Kind::StallAfterHeaders;
  huge.headers.push_back("Content-Length: 314572801");
  server.set("/huge", huge);
  const std::string text = failure_text(fetch(server.url("/huge"), 314'572'800));
  EXPECT_EQ(text, "The download failed (the response is larger than 314572800 bytes).");
}

TEST_F(Fetch, TheTimeLimitEndsTheRequestOrTheBody) {
  TestServer::Reply silent;
  silent.kind = TestServer::Reply::Kind::StallBeforeHeaders;
  server.set("/silent", silent);
  TestServer::Reply slow_body;
  slow_body.kind = TestServer::Reply::Kind::StallAfterHeaders;
  server.set("/slow-body", slow_body);

  // The same one-second limit gives different openings depending on how far the answer got: no
  // headers is a failed request, while headers without a body is a failed download.
  const std::string waiting = failure_text(fetch(server.url("/silent"), 1024, std::chrono::seconds(1)));
  EXPECT_TRUE(starts_with(waiting, "Couldn't check for updates (")) << waiting;
  const std::string reading = failure_text(fetch(server.url("/slow-body"), 1024, std::chrono::seconds(1)));
  EXPECT_TRUE(starts_with(reading, "The download failed (")) << reading;
}

TEST_F(Fetch, AStreamedBodyArrivesInPiecesWithinTheLimit) {
  TestServer::Reply unannounced;
  // With no length in the headers, the limit can't be applied up front and has to be counted as
  // the data arrives.
  unannounced.kind = TestServer::Reply::Kind::Unannounced;
  unannounced.body = std::string(3u << 20, 'b');
  server.set("/file", unannounced);
  std::uint64_t received = 0;
  int pieces = 0;
  // Returning true asks for more data; the counters are captured by reference, so they add up over
  // the calls.
  const auto count = [&](const std::uint8_t*, std::size_t size) {
    received += size;
    ++pieces;
    return true;
  };
  EXPECT_EQ(fetch_streamed(server.url("/file"), 3u << 20, 60s, count), platform::Status{});
  EXPECT_EQ(received, 3u << 20);
  // More than one call shows that the body isn't collected first and handed over whole.
  EXPECT_GT(pieces, 1);

  // One byte over the limit fails, and the receiver never gets more than the limit.
  received = 0;
  // The receiver may already have been given data when the limit is hit, so a caller has to
  // discard what it stored if the result is a failure.
  const auto over = fetch_streamed(server.url("/file"), (3u << 20) - 1, 60s, count);
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(over.error(), "The download failed (the response is larger than 3145727 bytes).");
  EXPECT_LE(received, (3u << 20) - 1);
}

TEST_F(Fetch, AReceiverThatStopsEndsTheDownload) {
  TestServer::Reply endless;
  endless.kind = TestServer::Reply::Kind::Endless;
  server.set("/endless", endless);
  // With a limit of 1 TiB and 60 seconds, the receiver's false is what ends this download. It
  // counts as a failure, not as an early success.
  const auto stopped = fetch_streamed(server.url("/endless"), 1ull << 40, 60s,
                                      [](const std::uint8_t*, std::size_t) { return false; });
  ASSERT_FALSE(stopped.ok());
  EXPECT_TRUE(starts_with(stopped.error(), "The download failed (")) << stopped.error();
  EXPECT_LT(server.endless_bytes_sent(), 64ull * 1024 * 1024);
}

TEST(RedirectPolicy, NeverFromHttpsToPlainHttp) {
  // Only the step from https to http is refused, with the scheme compared regardless of case. A
  // target without a scheme keeps that of the address it came from, and http may lead to either.
  const struct {
    const char* from;
    const char* to;
    bool allowed;
  } rows[] = {
      {"https://vornacle.app/latest.json", "http://mirror.example/latest.json", false},
      {"HTTPS://vornacle.app/a", "Http://mirror.example/a", false},
      {"https://vornacle.app/a", "https://mirror.example/a", true},
      {"https://vornacle.app/a", "/elsewhere/a", true},      // relative: stays on https
      {"https://vornacle.app/a", "next?at=http://x", true},  // the colon belongs to the query
      {"http://127.0.0.1/a", "https://vornacle.app/a", true},
      {"http://127.0.0.1/a", "http://127.0.0.1/b", true},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(http::redirect_allowed(row.from, row.to), row.allowed) << row.from << " -> " << row.to;
  }
}

TEST(FetchWithoutServer, NoConnectionIsAFailedRequest) {
  // There is no fixture here, so the proxy guard is created by hand.
  test::NoProxy no_proxy;
  std::string address;
  {
    // A port that was free a moment ago and has nobody listening now.
    TestServer gone;
    // The address is copied out because the server ends with this block, and its port with it.
    address = gone.url("/file");
  }
  const std::string text = failure_text(fetch(address, 1024));
  EXPECT_TRUE(starts_with(text, "Couldn't check for updates (")) << text;
}

TEST(Sha256, KnownDigests) {
  // The digest of empty input is the standard value, not an error, and the digits are in lower
  // case.
  EXPECT_EQ(sha256_hex({}), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256_hex(test::bytes_of("abc")),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
}  // namespace vornacle::update
