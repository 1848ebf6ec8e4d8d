/*
 * Drives THttpClient through GetDataFromSite against local TLS servers whose certificates come
 * from the test PKI. It covers bodies sent plain and compressed, redirects and cookies, the exact
 * request headers, which failures are logged and how, the deadline, the body and cookie caps, and
 * stopping a transfer. Each test gets a fresh folder, PKI and log from the fixture, and LogEntries
 * reads back what the client logged.
 */
#include "compress.h"
#include "feed/httpclient.h"

#include "httpsserver.h"
#include "rawtlsserver.h"
#include "testlog.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>


#include <atomic>
#include <chrono>
#include <csignal>
#include <latch>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A missing file fails the test through EXPECT_TRUE but still returns, with an empty array.
QByteArray ReadData(const char* Name)
{
    QFile file(QStringLiteral(TAVREL_TEST_DATA "/") + QLatin1String(Name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << Name;
    return file.readAll();
}

class HttpClientTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FFolder.isValid());
        FPki = MakeTestPki(FFolder.path());
        StartFreshLog(FFolder.path());
    }

    // CaFile is always set to the test CA, over whatever the caller passed. Every client shares
    // the fixture's stop source, so FStop.request_stop() aborts a transfer of any of them.
    std::unique_ptr<THttpClient> Client(THttpSettings Settings = {})
    {
        Settings.CaFile = FPki.CaFile;
        std::unique_ptr<THttpClient> client;
        CreateHTTP(client, Settings, FStop.get_token());
        return client;
    }

    QTemporaryDir FFolder;
    TTestPki FPki;
    std::stop_source FStop;
};

// The list document served plain and compressed both ways; error statuses end the request
// normally with an empty body.
TEST_F(HttpClientTest, ReadsBodiesAndTreatsErrorStatusesAsEmpty)
{
    const QByteArray list = ReadData("list.json");
    THttpsServer server(FPki);
    auto& http = server.Http();
    http.Get("/plain", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(list.toStdString(), "application/json; charset=utf-8");
    });
    http.Get("/gzip", [&](const httplib::Request&, httplib::Response& res) {
        res.set_header("Content-Encoding", "gzip");
        // Window bits 31 make the gzip body and 15 the deflate one.
        res.set_content(Compress(list, 31).toStdString(), "application/json; charset=utf-8");
    });
    http.Get("/deflate", [&](const httplib::Request&, httplib::Response& res) {
        res.set_header("Content-Encoding", "deflate");
        res.set_content(Compress(list, 15).toStdString(), "application/json; charset=utf-8");
    });
    // One handler per status; status is captured by value because the loop variable ends with the
    // loop.
    for (int status : {404, 503}) {
        http.Get("/" + std::to_string(status), [status](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            res.set_content("error page", "text/html");
        });
    }
    server.Start();
    auto client = Client();

    struct Case {
        const char* path;
        QByteArray body;
    } cases[] = {{"/plain", list}, {"/gzip", list}, {"/deflate", list}, {"/404", {}}, {"/503", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Pre-filled so the check shows the body is replaced rather than appended to, and is
        // emptied for an error status.
        QByteArray body("left over");
        // Error statuses still return true: the request itself ended normally.
        EXPECT_TRUE(GetDataFromSite(client.get(), server.BaseUrl() + QLatin1String(c.path), &body));
        EXPECT_EQ(body, c.body);
    }
    EXPECT_EQ(LogEntries(), QStringList());
}

TEST_F(HttpClientTest, FollowsRedirectsAndSendsCookiesBack)
{
    THttpsServer server(FPki);
    auto& http = server.Http();
    // Only /new has a body, so reading "moved" from /old shows the client followed the redirect
    // itself.
    http.Get("/old", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/new"); });
    http.Get("/new", [](const httplib::Request&, httplib::Response& res) { res.set_content("moved", "text/plain"); });
    http.Get("/set", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Set-Cookie", "session=abc123; Path=/");
        res.set_content("set", "text/plain");
    });
    http.Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.get_header_value("Cookie"), "text/plain");
    });
    server.Start();
    auto client = Client();

    QByteArray body;
    ASSERT_TRUE(GetDataFromSite(client.get(), server.BaseUrl() + QStringLiteral("/old"), &body));
    EXPECT_EQ(body, "moved");
    ASSERT_TRUE(GetDataFromSite(client.get(), server.BaseUrl() + QStringLiteral("/set"), &body));
    // The same client sends back the cookie that /set gave, and /echo returns the Cookie header it
    // received.
    ASSERT_TRUE(GetDataFromSite(client.get(), server.BaseUrl() + QStringLiteral("/echo"), &body));
    EXPECT_EQ(body, "session=abc123");
}

// The first clients of the process, made on two threads at once, share one loading and
// setting up of libcurl, and both work.
TEST_F(HttpClientTest, FirstClientsMadeOnTwoThreadsAtOnceBothWork)
{
    THttpsServer server(FPki);
    server.Http().Get("/list.json", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("[]", "application/json");
    });
    server.Start();
    // Both threads wait at the latch and then make their first client at the same moment.
    std::latch ready(2);
    std::atomic<int> worked{0};
    const auto fetch = [&] {
        ready.arrive_and_wait();
        auto client = Client();
        QByteArray body;
        if (GetDataFromSite(client.get(), server.BaseUrl() + QStringLiteral("/list.json"), &body) && body == "[]")
            ++worked;
    };
    std::thread other(fetch);
    fetch();
    other.join();
    EXPECT_EQ(worked, 2);
    EXPECT_EQ(LogEntries(), QStringList());
}

TEST_F(HttpClientTest, SendsTheRequestHeadersExactly)
{
    TRawTlsServer server(FPki, {});
    auto client = Client();
    QByteArray body;
    ASSERT_TRUE(GetDataFromSite(client.get(), server.BaseUrl() + QStringLiteral("/bosai/quake/data/list.json"), &body));
    EXPECT_EQ(body, "[]");

    // Splitting on '\n' leaves each line's trailing '\r', which the expected lines keep.
    const QList<QByteArray> lines = server.LastRequest().split('\n');
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines[0], "GET /bosai/quake/data/list.json HTTP/1.1\r");
    // The Accept value begins with a tab and must be sent byte for byte.
    for (const QByteArray& expected : {QByteArray("User-Agent: Pellimax\r"), QByteArray("Accept: \ttext/html\r"),
                                      QByteArray("Accept-Language: ja,en-us;q=0.7,en;q=0.3\r"),
                                      QByteArray("Accept-Encoding: gzip,deflate\r"),
                                      QByteArray("Content-Type: application/json\r")}) {
        EXPECT_EQ(lines.count(expected), 1) << expected.constData();
    }
    // Each of these names appears once only, so no default header is sent beside the one set.
    for (const QByteArray& name : {QByteArray("User-Agent:"), QByteArray("Accept:"), QByteArray("Accept-Encoding:")}) {
        const auto named = std::count_if(lines.begin(), lines.end(), [&](const QByteArray& l) { return l.startsWith(name); });
        EXPECT_EQ(named, 1) << name.constData();
    }
}

// Which failures are logged, and under which name.
TEST_F(HttpClientTest, LogsFailuresByKind)
{
    struct Case {
        const char* name;
        TRawTlsServer::TOptions server;
        const char* logName;  // nullptr: no log line
    } cases[] = {
        {"reset", {TRawTlsServer::TMode::Reset, false, false}, "(EqHistClass.)GetDataFromSite(10054/10053)"},
        {"TLS 1.3 only", {TRawTlsServer::TMode::Answer, true, false}, "(EqHistClass.)GetDataFromSite"},
        {"untrusted certificate", {TRawTlsServer::TMode::Answer, false, true}, "(EqHistClass.)GetDataFromSite"},
        {"read time-out", {TRawTlsServer::TMode::Stall, false, false}, nullptr},
    };
    THttpSettings settings;
    settings.ReadTimeout = 1s;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh log per case, so the count below holds only this case's lines.
        StartFreshLog(FFolder.path());
        TRawTlsServer server(FPki, c.server);
        auto client = Client(settings);
        QByteArray body("left over");
        EXPECT_FALSE(GetDataFromSite(client.get(), server.BaseUrl() + QStringLiteral("/list.json"), &body));
        // A failed request leaves the body empty rather than holding the old contents.
        EXPECT_TRUE(body.isEmpty());
        const QStringList log = LogEntries();
        if (!c.logName) {
            EXPECT_EQ(log, QStringList());
            continue;
        }
        // A log line is the name, a '-', then a message; the size check asks for at least one
        // character after the dash.
        ASSERT_EQ(log.size(), 1);
        EXPECT_TRUE(log[0].startsWith(QLatin1String(c.logName) + u'-')) << log[0].toStdString();
        EXPECT_GT(log[0].size(), static_cast<qsizetype>(std::strlen(c.logName) + 1)) << "the message is missing";
    }
}

// A server that keeps sending, too slowly for the body ever to end but fast enough to pass
// the read time-out, is cut off at the request's deadline (shortened here from 60 s).
TEST_F(HttpClientTest, TricklingServerIsCutOffAtTheDeadline)
{
    std::signal(SIGPIPE, SIG_IGN);
    TRawTlsServer server(FPki, {TRawTlsServer::TMode::Trickle, false, false});
    THttpSettings settings;
    settings.ReadTimeout = 1s;
    // The server keeps bytes coming within each 1 s read time-out, so only the 3 s deadline can
    // end the transfer.
    settings.RequestDeadline = 3s;
    auto client = Client(settings);
    QByteArray body("left over");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(GetDataFromSite(client.get(), server.BaseUrl() + QStringLiteral("/list.json"), &body));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, 3s);
    EXPECT_LT(took, 10s);
    EXPECT_TRUE(body.isEmpty());
    const QStringList log = LogEntries();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith(QLatin1String("(EqHistClass.)GetDataFromSite-"))) << log[0].toStdString();
    EXPECT_TRUE(log[0].contains(QLatin1String("deadline"))) << log[0].toStdString();
}

// However many cookies servers send, the client keeps at most MaxCookies of them in at most
// MaxCookieBytes, and still sends back the ones it keeps.
TEST_F(HttpClientTest, CookieStoreIsCapped)
{
    THttpsServer server(FPki);
    auto& http = server.Http();
    std::atomic<int> round{0};
    http.Get("/flood", [&](const httplib::Request&, httplib::Response& res) {
        // round is atomic because the handlers may run on several server threads at once.
        const int r = round++;
        // Each flood response sets 50 cookies of about 3900 bytes, some 195 000 bytes in all. The
        // round number makes every response's names new.
        for (int i = 0; i < 50; ++i)
            res.headers.emplace("Set-Cookie", "c" + std::to_string(r) + "_" + std::to_string(i) + "="
                                                  + std::string(3900, 'v') + "; Path=/");
        res.set_content("flood", "text/plain");
    });
    http.Get("/small", [&](const httplib::Request&, httplib::Response& res) {
        const int r = round++;
        for (int i = 0; i < 40; ++i)
            res.headers.emplace("Set-Cookie", "s" + std::to_string(r) + "_" + std::to_string(i) + "=1; Path=/");
        res.set_content("small", "text/plain");
    });
    http.Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.get_header_value("Cookie"), "text/plain");
    });
    server.Start();
    auto client = Client();

    QByteArray body;
    // After each response the store must hold something and stay within both caps, whether it got
    // floods of big cookies or many small ones.
    for (const char* path : {"/flood", "/flood", "/flood", "/small", "/small", "/small"}) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(GetDataFromSite(client.get(), server.BaseUrl() + QLatin1String(path), &body));
        const THttpClient::TCookieUse use = client->Cookies();
        EXPECT_GT(use.Count, 0);
        EXPECT_LE(use.Count, MaxCookies);
        EXPECT_LE(use.Bytes, MaxCookieBytes);
    }

    // A fresh client sees only small cookies: two rounds make 80 distinct names. Each echoed
    // cookie is name=1 with a single '=', so counting '=' counts the cookies sent back.
    auto fresh = Client();
    for (const char* path : {"/small", "/small", "/echo"})
        ASSERT_TRUE(GetDataFromSite(fresh.get(), server.BaseUrl() + QLatin1String(path), &body));
    EXPECT_EQ(body.count('='), MaxCookies) << "the cookies kept are not sent back: " << body.constData();
}

TEST_F(HttpClientTest, RefusedConnectionIsNotLogged)
{
    int port = 0;
    {
        // Started and destroyed only to learn a port; the text after the last ':' of the base URL
        // is the port number.
        TRawTlsServer closed(FPki, {});
        port = closed.BaseUrl().section(u':', -1).toInt();
    }
    // The server is gone, so the connection is refused, and that is not logged.
    auto client = Client();
    QByteArray body;
    EXPECT_FALSE(GetDataFromSite(client.get(), QStringLiteral("https://127.0.0.1:%1/list.json").arg(port), &body));
    EXPECT_EQ(LogEntries(), QStringList());
}

TEST_F(HttpClientTest, BodyBeyondTheCapFails)
{
    // 4096 bytes inflate to one byte past the 4095-byte cap while the gzipped body on the wire is
    // far smaller, so the cap counts decoded bytes.
    const QByteArray big(4096, 'x');
    THttpsServer server(FPki);
    server.Http().Get("/big", [&](const httplib::Request&, httplib::Response& res) {
        res.set_header("Content-Encoding", "gzip");
        res.set_content(Compress(big, 31).toStdString(), "application/json; charset=utf-8");
    });
    server.Start();
    THttpSettings settings;
    settings.MaxBodySize = 4095;
    auto client = Client(settings);
    QByteArray body;
    EXPECT_FALSE(GetDataFromSite(client.get(), server.BaseUrl() + QStringLiteral("/big"), &body));
    EXPECT_TRUE(body.isEmpty());
    const QStringList log = LogEntries();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith(QLatin1String("(EqHistClass.)GetDataFromSite-"))) << log[0].toStdString();
}

TEST_F(HttpClientTest, StopAbortsAStalledTransferWithoutALogLine)
{
    TRawTlsServer server(FPki, {TRawTlsServer::TMode::Stall, false, false});
    auto client = Client();
    std::thread stopper([&] {
        // Waits at most 500 × 10 ms = 5 s for the request to reach the server, then stops the
        // source the client was made with.
        for (int i = 0; i < 500 && server.Requests() == 0; ++i)
            std::this_thread::sleep_for(10ms);
        FStop.request_stop();
    });
    QByteArray body;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(GetDataFromSite(client.get(), server.BaseUrl() + QStringLiteral("/list.json"), &body));
    const auto took = std::chrono::steady_clock::now() - start;
    stopper.join();
    EXPECT_LT(took, 10s) << "the stop did not end the transfer before the read time-out";
    EXPECT_EQ(LogEntries(), QStringList());
}

TEST(GetDataFromSiteTest, MissingArgumentsGiveFalse)
{
    std::unique_ptr<THttpClient> client;
    // Made with empty settings and an empty stop token. Each call below lacks one argument in
    // turn: the client, the URL or the body.
    CreateHTTP(client, {}, {});
    QByteArray body;
    EXPECT_FALSE(GetDataFromSite(nullptr, QStringLiteral("https://127.0.0.1/"), &body));
    EXPECT_FALSE(GetDataFromSite(client.get(), QString(), &body));
    EXPECT_FALSE(GetDataFromSite(client.get(), QStringLiteral("https://127.0.0.1/"), nullptr));
}

}  // namespace
