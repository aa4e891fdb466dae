/*
 * Drives the desktop remote config through fetching, activation and reloading from its state
 * folder, with JSON files, a loopback HTTP server and a silent socket as sources. A fetch reports
 * through a callback that arrives while engine frames run, so the fixture steps frames until it
 * comes. Fetched values are served only after a separate activation, which takes a frame of its
 * own. Tests fill in the settings first and then build the service from them. Several services
 * built in one test share a state folder, which stands for restarts of the app unless the test
 * deletes that folder in between.
 */
#include "platform/desktop/DesktopRemoteConfig.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

#include "TempDir.h"
#include "WorkerWait.h"
#include "engine/core/Log.h"

namespace {

using platform::DesktopRemoteConfig;
using platform::FetchStatus;
using platform::TaskOutcome;

// Holds what each service under test needs: an engine with its main loop, one temporary folder for
// saved state and another for the source document. The loop is built from the engine, so the
// engine must stay declared first.
struct RemoteFixture : ::testing::Test {
  eng::Engine engine;
  platform::MainLoop loop{engine};
  TempDir data, server;
  platform::RemoteConfigSettings settings;

  // With no simulated latency the tests need not step extra frames. The latency test sets its own
  // value.
  RemoteFixture() { settings.fetchLatencySeconds = 0; }
  // The state folder is the same on each call, so a second service in one test starts from what
  // the first one saved. Tests that need a fresh start remove "d" first.
  std::unique_ptr<DesktopRemoteConfig> Make() {
    return std::make_unique<DesktopRemoteConfig>(loop, platform::ServiceFiles((data.path / "d").string()), settings);
  }
  // Runs frames until the callback has come (the fetch runs on a worker).
  TaskOutcome Fetch(DesktopRemoteConfig& rc, double cacheSeconds = 0) {
    // Stays empty until the callback runs. If the wait ends without one, the function returns
    // Canceled, which no test here expects, so the caller's comparison fails instead of reading an
    // empty optional.
    std::optional<TaskOutcome> outcome;
    rc.FetchAsync(cacheSeconds, [&](TaskOutcome o) { outcome = o; });
    support::StepUntil([&] { return outcome.has_value(); }, [&] { engine.Frame(); }, "the fetch's callback");
    return outcome.value_or(TaskOutcome::Canceled);
  }
  // Steps exactly one frame, so the activation callback has to come within it. False means either
  // that nothing changed or that no callback came in that frame.
  bool Activate(DesktopRemoteConfig& rc) {
    bool changed = false;
    rc.ActivateAsync([&](bool c) { changed = c; });
    engine.Frame();
    return changed;
  }
};

TEST_F(RemoteFixture, FetchedValuesServeOnlyOnceActivatedAndSurviveRestarts) {
  // One boolean, one number and one string. The number is later read back as the text "0.5", so
  // values are compared in their string form.
  server.Write("rc.json", R"({"config_show_ads_brontel": true, "min_value_revenue": 0.5,
                             "config_max_day_send_revenue": "two"})");
  settings.source = server / "rc.json";
  {
    auto rc = Make();
    EXPECT_TRUE(rc->Keys().empty());
    EXPECT_EQ(Fetch(*rc), TaskOutcome::Completed);
    EXPECT_EQ(rc->Info().LastFetchStatus, FetchStatus::Success);
    EXPECT_TRUE(rc->Keys().empty());  // fetched, not active yet
    EXPECT_TRUE(Activate(*rc));
    EXPECT_TRUE(rc->GetValue("config_show_ads_brontel").BooleanValue());
    EXPECT_EQ(rc->GetValue("min_value_revenue").StringValue, "0.5");
    EXPECT_EQ(rc->GetValue("config_max_day_send_revenue").StringValue, "two");
  }
  auto again = Make();  // a later run
  EXPECT_EQ(again->Keys().size(), 3u);
  EXPECT_EQ(again->GetValue("min_value_revenue").StringValue, "0.5");
  // Within the cache lifetime the source is not read again.
  server.Write("rc.json", R"({"min_value_revenue": 9})");
  // Three hours is 10800 s, and the last fetch was made moments ago by the previous service. This
  // one has not fetched yet, so the fetch time must have come from the saved state. The fetch
  // completes without seeing the 9, and activation finds nothing new.
  EXPECT_EQ(Fetch(*again, 3 * 3600), TaskOutcome::Completed);
  EXPECT_FALSE(Activate(*again));
  EXPECT_EQ(again->GetValue("min_value_revenue").StringValue, "0.5");
  // Past it the new values come, and a key the server dropped is gone.
  EXPECT_EQ(Fetch(*again, 0), TaskOutcome::Completed);
  EXPECT_TRUE(Activate(*again));
  EXPECT_EQ(again->GetValue("min_value_revenue").StringValue, "9");
  // Activation replaces the whole set instead of merging into it: three keys were served before,
  // and only the one in the new document is left.
  EXPECT_EQ(again->Keys(), std::vector<std::string>{"min_value_revenue"});
}

TEST_F(RemoteFixture, AFileAnswerLandsOnTheFrameTheLatencyGivesHoweverFastTheFramesRun) {
  server.Write("rc.json", R"({"k": 1})");
  settings.source = server / "rc.json";
  settings.fetchLatencySeconds = 0.2;  // 12 frames of 1/60 s
  // At 30 ms a frame, 12 frames take at least 360 ms of real time, well past the 0.2 s latency.
  // Arrival on frame 12 in both runs therefore shows that the latency follows engine time and not
  // the wall clock.
  for (int sleepMs : {0, 30}) {
    auto rc = Make();
    // Stays at -1 if the callback never comes, which cannot match the expected difference of 12.
    // The 30 frames stepped below leave room for a late arrival to show up as a wrong number.
    int arrived = -1;
    rc->FetchAsync(0, [&](TaskOutcome) { arrived = engine.clock().frameCount; });
    const int start = engine.clock().frameCount;
    for (int i = 0; i < 30; ++i) {
      // Frames as fast as a headless run makes them, or slow ones.
      std::this_thread::sleep_for(std::chrono::milliseconds(sleepMs));
      engine.Frame();
    }
    EXPECT_EQ(arrived - start, 12) << sleepMs << " ms between frames";
  }
}

TEST_F(RemoteFixture, BadDocumentsAreLoggedAndServeNothing) {
  // The keys member is how many keys are served after activation, which can be zero even when the
  // fetch succeeded.
  struct Case {
    const char* text;
    bool fetchOk;
    size_t keys;
  };
  // Text that is not JSON, or whose top level is not an object, fails the whole fetch. Inside an
  // object, arrays, nested objects and nulls are dropped one by one, so the last case keeps its
  // boolean and serves one key.
  const Case cases[] = {
      {"not json at all", false, 0},
      {"[1, 2, 3]", false, 0},
      {R"({"min_value_revenue": [1], "config_max_day_send_revenue": {"a": 1}, "x": null})", true, 0},
      {R"({"min_value_revenue": [1], "next_reward_end_game_user_lose_it": false})", true, 1},
  };
  for (const Case& c : cases) {
    server.Write("rc.json", c.text);
    settings.source = server / "rc.json";
    // Without this, state saved by an earlier case would carry over into the key count of the
    // next.
    std::filesystem::remove_all(data.path / "d");
    auto rc = Make();
    eng::LogCapture cap;
    EXPECT_EQ(Fetch(*rc), c.fetchOk ? TaskOutcome::Completed : TaskOutcome::Faulted) << c.text;
    if (!c.fetchOk) {
      EXPECT_EQ(rc->Info().LastFetchStatus, FetchStatus::Failure);
      EXPECT_EQ(rc->Info().LastFetchFailureReason, platform::FetchFailureReason::Error);
    }
    Activate(*rc);
    EXPECT_EQ(rc->Keys().size(), c.keys) << c.text;
    EXPECT_GE(cap.CountContaining("rc.json", eng::LogLevel::Warning), 1u) << c.text;
  }
}

TEST_F(RemoteFixture, CorruptStateFileIsKeptAsideAndFreshStateStarts) {
  std::filesystem::create_directories(data.path / "d");
  // The object is never closed, so parsing fails. The temporary stream closes at the end of the
  // statement, which puts the text on disk before the service starts.
  std::ofstream(data.path / "d" / DesktopRemoteConfig::kStateFile) << "{\"active\": 5";
  eng::LogCapture cap;
  auto rc = Make();
  EXPECT_TRUE(rc->Keys().empty());
  EXPECT_EQ(cap.CountContaining("corrupt", eng::LogLevel::Error), 1u);
  EXPECT_TRUE(std::filesystem::exists(data.path / "d" / (std::string(DesktopRemoteConfig::kStateFile) + ".corrupt")));
}

// A state file that is a FIFO (the start would block), a link to /dev/zero
// (read without end) or far too large is refused before it is read, and set
// aside so the next start is clean.
TEST_F(RemoteFixture, AStateFileThatIsNotASmallRegularFileIsSetAsideUnread) {
  const std::filesystem::path folder = data.path / "d";
  const std::filesystem::path state = folder / DesktopRemoteConfig::kStateFile;
  std::filesystem::create_directories(folder);
  // Starts a service on whatever the caller has put at the state path, then clears the set-aside
  // copy so that the next case finds both names free.
  auto check = [&](const char* what) {
    SCOPED_TRACE(what);
    eng::LogCapture cap;
    auto rc = Make();
    EXPECT_TRUE(rc->Keys().empty());
    EXPECT_EQ(cap.CountContaining("kept aside", eng::LogLevel::Error), 1u);
    // symlink_status looks at the name itself and does not follow it, so a link left in place
    // would be noticed too.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(state)));
    std::filesystem::remove(folder / (std::string(DesktopRemoteConfig::kStateFile) + ".corrupt"));
  };
  ASSERT_EQ(::mkfifo(state.c_str(), 0600), 0);
  check("fifo");
  std::filesystem::create_symlink("/dev/zero", state);
  check("link to /dev/zero");
  // 1 GiB that takes no disk: refused from its size alone.
  std::ofstream(state) << "{";
  std::filesystem::resize_file(state, 1ull << 30);
  check("1 GiB");
}

TEST_F(RemoteFixture, ThrottledFetchReportsItsEndTime) {
  // No source is set, yet the fetch must still fail with the throttled reason and an end time. The
  // check asks for more than 50 of the 60 seconds, which leaves a slow run ten seconds of slack.
  settings.throttleSeconds = 60;
  auto rc = Make();
  EXPECT_EQ(Fetch(*rc), TaskOutcome::Faulted);
  EXPECT_EQ(rc->Info().LastFetchFailureReason, platform::FetchFailureReason::Throttled);
  EXPECT_GT(rc->Info().ThrottledEndTime, std::chrono::system_clock::now() + std::chrono::seconds(50));
}

TEST(ConfigValue, BooleanReading) {
  for (const char* t : {"1", "true", "TRUE", "t", "yes", "y", "on"})
    EXPECT_TRUE(platform::ConfigValue{t}.BooleanValue()) << t;
  for (const char* f : {"0", "false", "f", "no", "n", "off", ""}) {
    // Starts at the opposite of the expected value, so the call has to write it. The "maybe" case
    // below does the same with true: unknown text reads as false, and only the flag tells it apart
    // from a real false.
    bool ok = false;
    EXPECT_FALSE(platform::ConfigValue{f}.BooleanValue(&ok)) << f;
    EXPECT_TRUE(ok);
  }
  bool ok = true;
  EXPECT_FALSE(platform::ConfigValue{"maybe"}.BooleanValue(&ok));
  EXPECT_FALSE(ok);
}

// A real HTTP server on the loopback interface.
struct HttpFixture : RemoteFixture {
  httplib::Server http;
  std::thread thread;
  int port = 0;
  // Guards released, which the /slow handler waits for on a server thread and the destructor sets
  // from the test's thread.
  std::mutex holdMutex;
  std::condition_variable holdCv;
  bool released = false;
  HttpFixture() {
    http.Get("/ok", [](const httplib::Request&, httplib::Response& r) {
      r.set_content(R"({"config_show_ads_brontel": "true"})", "application/json");
    });
    http.Get("/html", [](const httplib::Request&, httplib::Response& r) { r.set_content("<html>", "text/html"); });
    http.Get("/big", [](const httplib::Request&, httplib::Response& r) {
      // The body is valid JSON, so only its size can make the fetch fail: about 100000 bytes
      // against the 4096 the test allows.
      r.set_content("{\"k\": \"" + std::string(100000, 'x') + "\"}", "application/json");
    });
    http.Get("/fail", [](const httplib::Request&, httplib::Response& r) { r.status = 500; });
    // Answers only when the test ends, long after the client has given up.
    http.Get("/slow", [this](const httplib::Request&, httplib::Response& r) {
      std::unique_lock<std::mutex> lock(holdMutex);
      // The predicate covers a release that comes before the handler starts waiting, when the
      // notification alone would be missed.
      holdCv.wait(lock, [&] { return released; });
      r.set_content("{}", "application/json");
    });
    // Binding happens before the thread starts, so the port the system picked is known to Url.
    // Listening blocks, hence the thread, and the wait below keeps a test from fetching before the
    // server runs.
    port = http.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { http.listen_after_bind(); });
    support::StepUntil([&] { return http.is_running(); }, [] {}, "the loopback server");
  }
  // The order matters: a /slow handler still waiting would keep the server thread from finishing,
  // so it is released before stop and join. The thread must be joined, since destroying a joinable
  // std::thread ends the program.
  ~HttpFixture() override {
    {
      std::lock_guard<std::mutex> lock(holdMutex);
      released = true;
    }
    holdCv.notify_all();
    http.stop();
    thread.join();
  }
  std::string Url(const char* path) { return "http://127.0.0.1:" + std::to_string(port) + path; }
};

TEST_F(HttpFixture, FetchesOverHttp) {
  settings.source = Url("/ok");
  auto rc = Make();
  EXPECT_EQ(Fetch(*rc), TaskOutcome::Completed);
  Activate(*rc);
  EXPECT_TRUE(rc->GetValue("config_show_ads_brontel").BooleanValue());
}

TEST_F(HttpFixture, BadAnswersFailTheFetchAndAreLogged) {
  // The byte limit is for /big and the half-second time-out for /slow. /missing has no handler and
  // gets a 404, while /html answers normally with a body that is not JSON.
  settings.maxBytes = 4096;
  settings.timeoutSeconds = 0.5;
  for (const char* path : {"/html", "/big", "/fail", "/slow", "/missing"}) {
    settings.source = Url(path);
    std::filesystem::remove_all(data.path / "d");
    auto rc = Make();
    eng::LogCapture cap;
    EXPECT_EQ(Fetch(*rc), TaskOutcome::Faulted) << path;
    EXPECT_EQ(cap.CountContaining("remote config", eng::LogLevel::Error), 1u) << path;
    Activate(*rc);
    EXPECT_TRUE(rc->Keys().empty()) << path;
  }
}

// A server that takes the connection and never answers.
struct SilentServer {
  int fd = -1;
  int port = 0;
  // Binds to port 0, so the system picks a free port, and getsockname reads it back. Nothing calls
  // accept: the kernel completes the connection from the listen backlog, so a client connects and
  // then waits for an answer that never comes.
  SilentServer() {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd, 8);
    socklen_t n = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    port = ntohs(a.sin_port);
  }
  ~SilentServer() { ::close(fd); }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/config"; }
};

TEST_F(RemoteFixture, ATimeOutBelowAMillisecondStillTimesOut) {
  SilentServer silent;
  settings.source = silent.Url();
  // 0.4 ms cut to whole milliseconds gives 0. With no time-out, this silent server would leave the
  // fetch without an end and the callback would not come.
  settings.timeoutSeconds = 0.0004;  // once 0 ms, which libcurl reads as "no time-out"
  settings.connectTimeoutSeconds = 0.0004;
  auto rc = Make();
  EXPECT_EQ(Fetch(*rc), TaskOutcome::Faulted);
}

TEST_F(RemoteFixture, ExitDoesNotWaitForAnUnansweredFetch) {
  SilentServer silent;
  settings.source = silent.Url();
  // Time-outs far past the generous bound below: an exit that waited for
  // the fetch would wait out the time-out.
  for (double timeout : {3600.0, 1e300}) {  // an hour, and one past any integer
    // The larger value does not fit any integer count of milliseconds, so it also exercises the
    // conversion of the setting.
    settings.timeoutSeconds = timeout;
    auto rc = Make();
    rc->FetchAsync(0, nullptr);
    engine.Frame();
    const auto start = std::chrono::steady_clock::now();
    // Destroys the service while its request is still unanswered. Only this step is timed.
    rc.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, support::kWorkerDeadline) << timeout;
  }
}

TEST_F(RemoteFixture, FileSourcesThatAreNotSmallRegularFilesAreRefusedUnread) {
  const std::string fifo = (server.path / "fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string big = (server.path / "big.json").string();
  // 5009 bytes in all, over the 4096 limit set below, though the JSON itself is valid. The FIFO
  // has no writer, so a plain open for reading would block.
  std::ofstream(big) << "{\"k\": \"" << std::string(5000, 'x') << "\"}";
  settings.maxBytes = 4096;
  for (const std::string& source : {fifo, std::string("/dev/zero"), big}) {
    settings.source = source;
    auto rc = Make();
    eng::LogCapture cap;
    EXPECT_EQ(Fetch(*rc), TaskOutcome::Faulted) << source;
    EXPECT_EQ(cap.CountContaining("remote config", eng::LogLevel::Error), 1u) << source;
  }
}

}  // namespace
