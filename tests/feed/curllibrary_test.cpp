#include "feed/curllibrary.h"
#include "feed/httpclient.h"

#include "testlog.h"

#include <gtest/gtest.h>

namespace {

using CurlLibraryTest = ScratchFolderTest;

// A library that cannot serve as libcurl leaves the client's requests failing with the
// reason, which is logged once when the loading fails and not again for each request.
TEST_F(CurlLibraryTest, UnusableLibraryFailsRequestsWithOneLogLine)
{
    const struct {
        const char* name;
        const char* soname;
        const char* reason;  // a part of dlerror's text
    } cases[] = {
        {"no such library", "libtavrel-absent.so.0", "libtavrel-absent.so.0"},
        {"a library without libcurl's functions", "libz.so.1", "curl_global_init"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartFreshLog(FDir.path());
        const TCurlLibrary library = LoadCurlLibrary(c.soname);
        ASSERT_FALSE(library.Usable());
        EXPECT_TRUE(library.Error.startsWith(QLatin1String("libcurl cannot be loaded: "))) << library.Error.toStdString();
        EXPECT_TRUE(library.Error.contains(QLatin1String(c.reason))) << library.Error.toStdString();
        EXPECT_EQ(library.Functions.easy_init, nullptr);

        THttpClient client({}, {}, library);
        for (int request = 0; request < 2; ++request) {
            QByteArray body("left over");
            QString message;
            EXPECT_EQ(client.Get(QStringLiteral("https://127.0.0.1/list.json"), body, message),
                      THttpClient::TResult::NoLibrary);
            EXPECT_EQ(message, library.Error);
            EXPECT_TRUE(body.isEmpty());
            EXPECT_FALSE(GetDataFromSite(&client, QStringLiteral("https://127.0.0.1/list.json"), &body));
        }
        EXPECT_EQ(client.Cookies().Count, 0);
        EXPECT_EQ(LogEntries(), QStringList{QStringLiteral("(EqHistClass.)CreateHTTP-") + library.Error});
    }
}

}  // namespace
