#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <cstddef>
#include <memory>
#include <stop_token>

// The feed's time-outs. The program keeps these; tests shorten them.
struct THttpTimeouts {
    std::chrono::milliseconds ConnectTimeout{16000};
    // A transfer that receives nothing for this long fails (whole seconds, at least one).
    std::chrono::milliseconds ReadTimeout{16000};
    // No request lasts longer, however steadily a slow server trickles its answer; plenty
    // for the largest document.
    std::chrono::milliseconds RequestDeadline{60000};
};

// How the feed's HTTPS client behaves. The program keeps the defaults but for the CA file.
struct THttpSettings : THttpTimeouts {
    QString CaFile;  // PEM bundle of trusted authorities; empty: the system's trusted store
    std::size_t MaxBodySize = std::size_t{32} << 20;  // on the wire, and again after inflation
};

// What a server said of the version of a document it sent. Sent back as If-None-Match and
// If-Modified-Since, it lets the server answer 304 without a body when nothing changed.
struct TDocumentValidators {
    QByteArray ETag;
    QByteArray LastModified;
    bool operator==(const TDocumentValidators&) const = default;
};

// One answer as it came off the wire, before inflating.
struct THttpAnswer {
    long Status = 0;
    QByteArray ContentEncoding;
    QByteArray Encoded;  // the body as it travelled; empty for an error status (400 and up)
    TDocumentValidators Validators;
};

struct TCurlLibrary;

// The cookies a client keeps in memory at most; a server that sends more loses the rest.
inline constexpr int MaxCookies = 50;
inline constexpr std::size_t MaxCookieBytes = 64 * 1024;

// One libcurl easy handle with the feed's request settings: the agency's request headers,
// gzip and deflate bodies inflated, redirects followed, cookies kept in memory (up to
// MaxCookies and MaxCookieBytes) and sent back, HTTPS over TLS 1.2 only with the certificate
// verified. Used by one thread at a time. The first client loads libcurl (CurlLibrary).
class THttpClient {
public:
    // A transfer stops within about 100 ms once Stop is requested.
    THttpClient(const THttpSettings& Settings, std::stop_token Stop);
    // With the libcurl Curl rather than the process's (tests: one that cannot be loaded).
    THttpClient(const THttpSettings& Settings, std::stop_token Stop, const TCurlLibrary& Curl);
    ~THttpClient();
    THttpClient(const THttpClient&) = delete;
    THttpClient& operator=(const THttpClient&) = delete;

    enum class TResult {
        Done,      // the request completed; an HTTP error status leaves the body empty
        Reset,     // the peer reset or aborted the connection
        Socket,    // refused, unreachable or unknown host
        TimedOut,  // no connection or nothing received within the time-outs
        Tls,       // the TLS handshake failed or the certificate was not trusted
        Stopped,   // stopped on request
        Failed,    // anything else: protocol, corrupt compressed body, body too large, past the deadline
        NoLibrary, // libcurl cannot be loaded or set up; logged once, when that was found
    };
    // One GET; the answer's body stays as it travelled. With Conditions, their non-empty
    // values are sent as If-None-Match and If-Modified-Since.
    TResult Fetch(const QString& URL, const TDocumentValidators* Conditions, THttpAnswer& Answer, QString& Message);
    // One GET into Body (replaced), inflated; Message says why when the result is not Done.
    TResult Get(const QString& URL, QByteArray& Body, QString& Message);
    // Inflates an answer's body as Get does (Failed when that is impossible).
    TResult Decode(const THttpAnswer& Answer, QByteArray& Body, QString& Message) const;

    // The cookies held: how many, and their size as the cookie engine lists them.
    struct TCookieUse {
        int Count = 0;
        std::size_t Bytes = 0;
    };
    TCookieUse Cookies() const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};

// Replaces Client with a new client made with Settings.
void CreateHTTP(std::unique_ptr<THttpClient>& Client, const THttpSettings& Settings, std::stop_token Stop);

// Writes the log line that a failed request calls for: a reset or aborted connection logs
// "(EqHistClass.)GetDataFromSite(10054/10053)"; refused connections, unknown hosts,
// connect and read time-outs, a stop on request and a libcurl that cannot be loaded (said
// once by the loading) log nothing; any other failure, a request cut off at its deadline
// among them, logs "(EqHistClass.)GetDataFromSite".
void LogFetchFailure(THttpClient::TResult Result, const QString& Message);

// One GET of URL into Stream; true when the request completed (an HTTP error status then
// gives an empty body). Failures are logged by LogFetchFailure.
bool GetDataFromSite(THttpClient* Client, const QString& URL, QByteArray* Stream);
