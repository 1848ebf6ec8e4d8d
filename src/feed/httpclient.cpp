#include "feed/httpclient.h"

#include "core/log.h"
#include "feed/contentcoding.h"
#include "feed/curllibrary.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

// Every request carries these; the Accept value really starts with a tab, which travels as
// whitespace after the colon.
constexpr const char* RequestHeaders[] = {
    "Accept: \ttext/html",
    "Accept-Language: ja,en-us;q=0.7,en;q=0.3",
    "Content-Type: application/json",
};
constexpr const char* UserAgent = "Pellimax";
constexpr const char* AcceptEncoding = "gzip,deflate";
constexpr long MaxRedirects = 15;
// How long one wait for network activity may last before the stop request is looked at.
constexpr int PollSliceMs = 100;
// A validator longer than this is not kept: it would be sent back with every request.
constexpr qsizetype MaxValidatorSize = 512;

// libcurl's objects, each released by its own function of the loaded library.
using TEasy = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using TShare = std::unique_ptr<CURLSH, decltype(&curl_share_cleanup)>;
using TMulti = std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)>;
using TSlist = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

// libcurl's errno after a failure may be left over from an earlier call, so the message,
// which carries the system's text for the error (in the process's language), tells.
bool IsResetMessage(const QString& Message)
{
    for (int error : {ECONNRESET, ECONNABORTED, EPIPE}) {
        if (Message.contains(QString::fromLocal8Bit(std::strerror(error))))
            return true;
    }
    return false;
}

// A send or receive that failed in the socket layer rather than in TLS.
bool IsSocketMessage(const QString& Message)
{
    return Message.startsWith(QLatin1String("Recv failure")) || Message.startsWith(QLatin1String("Send failure"));
}

// The value of a header line "Name: value" when its name is Name (any letter case).
bool HeaderValue(const QByteArray& Line, const char* Name, QByteArray& Value)
{
    const qsizetype colon = Line.indexOf(':');
    if (colon < 0 || Line.left(colon).trimmed().compare(Name, Qt::CaseInsensitive) != 0)
        return false;
    Value = Line.mid(colon + 1).trimmed();
    return true;
}

}  // namespace

struct THttpClient::TImpl {
    explicit TImpl(const TCurlLibrary& Library);

    const TCurlFunctions Curl;  // all null when libcurl cannot be used
    const QString LibraryError;  // why it cannot
    // The cookie store, shared by the two handles below; released after both.
    TShare Share{nullptr, Curl.share_cleanup};
    TEasy Easy{nullptr, Curl.easy_cleanup};
    // Trims the shared cookie store. The transfer handle cannot: libcurl refuses every cookie
    // added to it, even through the API, once a response has set 50, until its next transfer.
    TEasy CookieKeeper{nullptr, Curl.easy_cleanup};
    TMulti Multi{nullptr, Curl.multi_cleanup};
    TSlist Headers{nullptr, Curl.slist_free_all};
    std::stop_token Stop;
    std::size_t MaxBodySize = 0;
    THttpAnswer* Answer = nullptr;
    bool TooLarge = false;
    char ErrorBuffer[CURL_ERROR_SIZE] = {};

    std::chrono::milliseconds RequestDeadline{};
    bool PastDeadline = false;

    void Configure(const THttpSettings& Settings);
    TResult Classify(CURLcode Code, QString& Message) const;
    CURLcode Run();
    void CapCookies();
    TSlist NewList(curl_slist* List) const { return TSlist(List, Curl.slist_free_all); }
    TSlist ListCookies() const;
    static TCookieUse CountCookies(const curl_slist* Cookies);

    static size_t WriteBody(char* Data, size_t Size, size_t Count, void* User)
    {
        auto* impl = static_cast<TImpl*>(User);
        const size_t length = Size * Count;
        // The page of an error status is not wanted: the caller gets an empty body.
        long status = 0;
        impl->Curl.easy_getinfo(impl->Easy.get(), CURLINFO_RESPONSE_CODE, &status);
        if (status >= 400)
            return length;
        QByteArray& body = impl->Answer->Encoded;
        if (static_cast<std::size_t>(body.size()) + length > impl->MaxBodySize) {
            impl->TooLarge = true;
            return 0;
        }
        body.append(Data, static_cast<qsizetype>(length));
        return length;
    }

    // Header lines of every answer, redirects included; a status line starts a new answer.
    static size_t ReadHeader(char* Data, size_t Size, size_t Count, void* User)
    {
        auto* answer = static_cast<TImpl*>(User)->Answer;
        const size_t length = Size * Count;
        const QByteArray line(Data, static_cast<qsizetype>(length));
        QByteArray value;
        if (line.startsWith("HTTP/")) {
            answer->ContentEncoding.clear();
            answer->Validators = {};
        } else if (HeaderValue(line, "Content-Encoding", value)) {
            // Several headers name the codings in the order they were applied, as one list does.
            answer->ContentEncoding += (answer->ContentEncoding.isEmpty() ? "" : ", ") + value;
        } else if (HeaderValue(line, "ETag", value) && value.size() <= MaxValidatorSize) {
            answer->Validators.ETag = value;
        } else if (HeaderValue(line, "Last-Modified", value) && value.size() <= MaxValidatorSize) {
            answer->Validators.LastModified = value;
        }
        return length;
    }

    static int AbortOnStop(void* User, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        return static_cast<TImpl*>(User)->Stop.stop_requested() ? 1 : 0;
    }
};

THttpClient::TImpl::TImpl(const TCurlLibrary& Library)
    : Curl(Library.Functions)
    , LibraryError(Library.Error)
{
    if (!Library.Usable())
        return;
    Share.reset(Curl.share_init());
    Easy.reset(Curl.easy_init());
    CookieKeeper.reset(Curl.easy_init());
    Multi.reset(Curl.multi_init());
}

void THttpClient::TImpl::Configure(const THttpSettings& Settings)
{
    CURL* easy = Easy.get();
    for (const char* header : RequestHeaders)
        Headers.reset(Curl.slist_append(Headers.release(), header));
    const long readSeconds = std::max<long>(1, static_cast<long>((Settings.ReadTimeout.count() + 999) / 1000));

    Curl.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    Curl.easy_setopt(easy, CURLOPT_ERRORBUFFER, ErrorBuffer);
    Curl.easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(Settings.ConnectTimeout.count()));
    // "Nothing received for ReadTimeout": slower than one byte a second for that long.
    Curl.easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    Curl.easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, readSeconds);
    Curl.easy_setopt(easy, CURLOPT_USERAGENT, UserAgent);
    Curl.easy_setopt(easy, CURLOPT_HTTPHEADER, Headers.get());
    Curl.easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, AcceptEncoding);
    // Bodies arrive as they travelled; DecodeBody inflates them.
    Curl.easy_setopt(easy, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    Curl.easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    Curl.easy_setopt(easy, CURLOPT_MAXREDIRS, MaxRedirects);
    Curl.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
    Curl.easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    // The tab at the start of the Accept value is not allowed in HTTP/2 fields.
    Curl.easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    Curl.easy_setopt(easy, CURLOPT_PROXY, "");
    Curl.easy_setopt(easy, CURLOPT_COOKIEFILE, "");
    Curl.share_setopt(Share.get(), CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    Curl.easy_setopt(easy, CURLOPT_SHARE, Share.get());
    Curl.easy_setopt(CookieKeeper.get(), CURLOPT_COOKIEFILE, "");
    Curl.easy_setopt(CookieKeeper.get(), CURLOPT_SHARE, Share.get());
    Curl.easy_setopt(easy, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2) | static_cast<long>(CURL_SSLVERSION_MAX_TLSv1_2));
    Curl.easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    Curl.easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!Settings.CaFile.isEmpty())
        Curl.easy_setopt(easy, CURLOPT_CAINFO, Settings.CaFile.toLocal8Bit().constData());
    Curl.easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBody);
    Curl.easy_setopt(easy, CURLOPT_WRITEDATA, this);
    Curl.easy_setopt(easy, CURLOPT_HEADERFUNCTION, ReadHeader);
    Curl.easy_setopt(easy, CURLOPT_HEADERDATA, this);
    Curl.easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, AbortOnStop);
    Curl.easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    Curl.easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
}

// Drives the transfer in slices so that a stop request ends it at once (the stop wakes the
// wait, and the progress callback makes libcurl abandon the transfer) and so that no
// transfer outlives its deadline.
CURLcode THttpClient::TImpl::Run()
{
    const auto deadline = std::chrono::steady_clock::now() + RequestDeadline;
    PastDeadline = false;
    CURLM* multi = Multi.get();
    Curl.multi_add_handle(multi, Easy.get());
    std::stop_callback wake(Stop, [this, multi] { Curl.multi_wakeup(multi); });
    int running = 1;
    CURLMcode multiCode = CURLM_OK;
    while (multiCode == CURLM_OK) {
        multiCode = Curl.multi_perform(multi, &running);
        if (multiCode != CURLM_OK || running == 0 || Stop.stop_requested())
            break;
        const auto now = std::chrono::steady_clock::now();
        PastDeadline = now >= deadline;
        if (PastDeadline)
            break;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
        const int wait = static_cast<int>(std::min<long long>(PollSliceMs, left.count()));
        multiCode = Curl.multi_poll(multi, nullptr, 0, wait, nullptr);
    }
    CURLcode code = Stop.stop_requested() ? CURLE_ABORTED_BY_CALLBACK
                    : PastDeadline        ? CURLE_OPERATION_TIMEDOUT
                                          : CURLE_FAILED_INIT;
    int left = 0;
    while (const CURLMsg* msg = Curl.multi_info_read(multi, &left)) {
        if (msg->msg == CURLMSG_DONE)
            code = msg->data.result;
    }
    Curl.multi_remove_handle(multi, Easy.get());
    if (code == CURLE_FAILED_INIT && multiCode != CURLM_OK)
        std::snprintf(ErrorBuffer, sizeof ErrorBuffer, "%s", Curl.multi_strerror(multiCode));
    return code;
}

THttpClient::TResult THttpClient::TImpl::Classify(CURLcode Code, QString& Message) const
{
    Message = QString::fromUtf8(ErrorBuffer[0] ? ErrorBuffer : Curl.easy_strerror(Code));
    const bool reset = IsResetMessage(Message);
    switch (Code) {
    case CURLE_ABORTED_BY_CALLBACK:
        return TResult::Stopped;
    case CURLE_WRITE_ERROR:
        if (TooLarge)
            Message = QStringLiteral("the response body is larger than %1 bytes").arg(MaxBodySize);
        return TResult::Failed;
    case CURLE_OPERATION_TIMEDOUT:
        if (PastDeadline) {
            Message = QStringLiteral("the request did not end within its deadline of %1 ms").arg(RequestDeadline.count());
            return TResult::Failed;
        }
        return TResult::TimedOut;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        return TResult::Socket;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return reset ? TResult::Reset : TResult::Tls;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        if (reset)
            return TResult::Reset;
        return IsSocketMessage(Message) ? TResult::Socket : TResult::Failed;
    default:
        return reset ? TResult::Reset : TResult::Failed;
    }
}

TSlist THttpClient::TImpl::ListCookies() const
{
    curl_slist* listed = nullptr;
    if (!Easy || Curl.easy_getinfo(Easy.get(), CURLINFO_COOKIELIST, &listed) != CURLE_OK)
        return NewList(nullptr);
    return NewList(listed);
}

THttpClient::TCookieUse THttpClient::TImpl::CountCookies(const curl_slist* Cookies)
{
    TCookieUse use;
    for (const curl_slist* c = Cookies; c; c = c->next) {
        ++use.Count;
        use.Bytes += std::strlen(c->data);
    }
    return use;
}

// A server may set any number of cookies, each up to the engine's limit of 4 KB; past the
// caps the store keeps what fits, in the order the engine lists its cookies.
void THttpClient::TImpl::CapCookies()
{
    const auto cookies = ListCookies();
    const TCookieUse use = CountCookies(cookies.get());
    if (use.Count <= MaxCookies && use.Bytes <= MaxCookieBytes)
        return;
    Curl.easy_setopt(CookieKeeper.get(), CURLOPT_COOKIELIST, "ALL");
    TCookieUse kept;
    for (const curl_slist* c = cookies.get(); c && kept.Count < MaxCookies; c = c->next) {
        const std::size_t size = std::strlen(c->data);
        if (kept.Bytes + size > MaxCookieBytes)
            continue;
        Curl.easy_setopt(CookieKeeper.get(), CURLOPT_COOKIELIST, c->data);
        ++kept.Count;
        kept.Bytes += size;
    }
}

THttpClient::THttpClient(const THttpSettings& Settings, std::stop_token Stop)
    : THttpClient(Settings, std::move(Stop), CurlLibrary())
{
}

THttpClient::THttpClient(const THttpSettings& Settings, std::stop_token Stop, const TCurlLibrary& Curl)
    : FImpl(std::make_unique<TImpl>(Curl))
{
    FImpl->Stop = std::move(Stop);
    FImpl->MaxBodySize = Settings.MaxBodySize;
    FImpl->RequestDeadline = Settings.RequestDeadline;
    if (FImpl->Share && FImpl->Easy && FImpl->CookieKeeper && FImpl->Multi)
        FImpl->Configure(Settings);
}

THttpClient::~THttpClient() = default;

THttpClient::TResult THttpClient::Fetch(const QString& URL, const TDocumentValidators* Conditions,
                                        THttpAnswer& Answer, QString& Message)
{
    Answer = {};
    if (!FImpl->LibraryError.isEmpty()) {
        Message = FImpl->LibraryError;
        return TResult::NoLibrary;
    }
    if (!FImpl->Share || !FImpl->Easy || !FImpl->CookieKeeper || !FImpl->Multi) {
        Message = QStringLiteral("the HTTP client could not be made");
        return TResult::Failed;
    }
    CURL* easy = FImpl->Easy.get();
    const TCurlFunctions& curl = FImpl->Curl;
    TSlist conditional = FImpl->NewList(nullptr);
    if (Conditions && (!Conditions->ETag.isEmpty() || !Conditions->LastModified.isEmpty())) {
        for (const curl_slist* h = FImpl->Headers.get(); h; h = h->next)
            conditional.reset(curl.slist_append(conditional.release(), h->data));
        if (!Conditions->ETag.isEmpty())
            conditional.reset(curl.slist_append(conditional.release(), ("If-None-Match: " + Conditions->ETag).constData()));
        if (!Conditions->LastModified.isEmpty())
            conditional.reset(
                curl.slist_append(conditional.release(), ("If-Modified-Since: " + Conditions->LastModified).constData()));
    }
    curl.easy_setopt(easy, CURLOPT_HTTPHEADER, conditional ? conditional.get() : FImpl->Headers.get());
    FImpl->Answer = &Answer;
    FImpl->TooLarge = false;
    FImpl->ErrorBuffer[0] = '\0';
    curl.easy_setopt(easy, CURLOPT_URL, URL.toUtf8().constData());
    const CURLcode code = FImpl->Run();
    FImpl->Answer = nullptr;
    curl.easy_setopt(easy, CURLOPT_HTTPHEADER, FImpl->Headers.get());
    FImpl->CapCookies();
    if (code != CURLE_OK) {
        Answer = {};
        return FImpl->Classify(code, Message);
    }
    curl.easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &Answer.Status);
    if (Answer.Status >= 400)
        Answer.Encoded.clear();
    return TResult::Done;
}

THttpClient::TResult THttpClient::Decode(const THttpAnswer& Answer, QByteArray& Body, QString& Message) const
{
    if (Answer.Status >= 400 || Answer.Encoded.isEmpty()) {
        Body.clear();
        return TResult::Done;
    }
    return DecodeBody(Answer.ContentEncoding, Answer.Encoded, FImpl->MaxBodySize, Body, Message) ? TResult::Done
                                                                                                 : TResult::Failed;
}

THttpClient::TResult THttpClient::Get(const QString& URL, QByteArray& Body, QString& Message)
{
    Body.clear();
    THttpAnswer answer;
    const TResult result = Fetch(URL, nullptr, answer, Message);
    return result == TResult::Done ? Decode(answer, Body, Message) : result;
}

THttpClient::TCookieUse THttpClient::Cookies() const
{
    return TImpl::CountCookies(FImpl->ListCookies().get());
}

void CreateHTTP(std::unique_ptr<THttpClient>& Client, const THttpSettings& Settings, std::stop_token Stop)
{
    Client.reset();
    Client = std::make_unique<THttpClient>(Settings, std::move(Stop));
}

void LogFetchFailure(THttpClient::TResult Result, const QString& Message)
{
    switch (Result) {
    case THttpClient::TResult::Reset:
        WriteLog(QStringLiteral("(EqHistClass.)GetDataFromSite(10054/10053)"), Message);
        return;
    case THttpClient::TResult::Tls:
    case THttpClient::TResult::Failed:
        WriteLog(QStringLiteral("(EqHistClass.)GetDataFromSite"), Message);
        return;
    case THttpClient::TResult::Done:
    case THttpClient::TResult::Socket:
    case THttpClient::TResult::TimedOut:
    case THttpClient::TResult::Stopped:
    case THttpClient::TResult::NoLibrary:
        return;
    }
}

bool GetDataFromSite(THttpClient* Client, const QString& URL, QByteArray* Stream)
{
    if (!Client || URL.isEmpty() || !Stream)
        return false;
    QString message;
    const THttpClient::TResult result = Client->Get(URL, *Stream, message);
    LogFetchFailure(result, message);
    return result == THttpClient::TResult::Done;
}
