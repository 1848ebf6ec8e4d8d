/*
 * Serves the list and detail documents through THttpsServer. Its thread runs the route handlers
 * while other threads add documents, set stalls and read counters under one mutex. A handler waits
 * on the condition variable while all requests or its own document are stalled; SetStall and the
 * destructor notify it after changing the flags. The destructor sets the stopping flag first, so
 * stalled handlers return before the server is destroyed and its thread joined.
 */
#include "feedserver.h"

#include "feed/jmaaccess.h"
#include "httpsserver.h"

#include <string>

TFeedServer::TFeedServer(const TServerCert& Cert, TListBody ListBody)
    : FListBody(std::move(ListBody))
    , FServer(std::make_unique<THttpsServer>(Cert))
{
    Route();
    // Started after the routes are added, as THttpsServer requires.
    FServer->Start();
}

TFeedServer::~TFeedServer()
{
    {
        std::lock_guard lock(FLock);
        FStopping = true;
    }
    FStallEnded.notify_all();
    FServer.reset();
}

void TFeedServer::Route()
{
    FServer->Http().Get(ListPath, [this](const httplib::Request&, httplib::Response& Res) {
        WaitWhileStalled();
        int count = 0;
        {
            std::lock_guard lock(FLock);
            count = ++FListRequests;
        }
        const QByteArray body = FListBody(count);
        Res.set_content(body.constData(), body.size(), "application/json");
    });
    FServer->Http().Get(std::string(DetailFolderPath) + R"(([^/]+\.json))", [this](const httplib::Request& Req, httplib::Response& Res) {
        const QString name = QString::fromStdString(Req.matches[1]);
        {
            std::lock_guard lock(FLock);
            // Counted before the wait, so a stalled request already shows in DetailRequests.
            ++FDetailRequests[name];
        }
        WaitWhileStalled(name);
        QByteArray body;
        bool found = false;
        {
            std::lock_guard lock(FLock);
            found = FDocuments.contains(name);
            body = FDocuments.value(name);
        }
        if (!found) {
            Res.status = 404;
            return;
        }
        Res.set_content(body.constData(), body.size(), "application/json");
    });
}

void TFeedServer::WaitWhileStalled(const QString& Document)
{
    std::unique_lock lock(FLock);
    // The list route passes an empty name, so only the global stall holds it back unless an empty
    // name is stalled.
    FStallEnded.wait(lock, [&] { return (!FStall && !FStalledDocuments.contains(Document)) || FStopping; });
}

void TFeedServer::AddDocument(const QString& Name, const QByteArray& Body)
{
    std::lock_guard lock(FLock);
    FDocuments.insert(Name, Body);
}

void TFeedServer::SetStall(bool On)
{
    {
        std::lock_guard lock(FLock);
        FStall = On;
    }
    FStallEnded.notify_all();
}

void TFeedServer::SetStall(const QString& Document, bool On)
{
    {
        std::lock_guard lock(FLock);
        if (On)
            FStalledDocuments.insert(Document);
        else
            FStalledDocuments.remove(Document);
    }
    FStallEnded.notify_all();
}

QString TFeedServer::BaseUrl() const
{
    return FServer->BaseUrl();
}

int TFeedServer::ListRequests() const
{
    std::lock_guard lock(FLock);
    return FListRequests;
}

int TFeedServer::DetailRequests(const QString& Name) const
{
    std::lock_guard lock(FLock);
    return FDetailRequests.value(Name);
}
