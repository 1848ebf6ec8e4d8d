#pragma once

#include "servercert.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class THttpsServer;

// A feed on 127.0.0.1 over HTTPS: the list document and the detail documents at the paths
// the agency uses. The list body is asked for afresh on every request, so that a feed can
// grow while it is watched. Any request can be made to stall, as a server that never answers.
class TFeedServer {
public:
    // Body of the list document for the Count-th request (counting from 1).
    using TListBody = std::function<QByteArray(int Count)>;

    TFeedServer(const TServerCert& Cert, TListBody ListBody);
    // Releases stalled requests and stops the server.
    ~TFeedServer();
    TFeedServer(const TFeedServer&) = delete;
    TFeedServer& operator=(const TFeedServer&) = delete;

    // Serves Body as the detail document Name; unknown names get 404.
    void AddDocument(const QString& Name, const QByteArray& Body);
    // While on, requests wait without an answer until it is turned off or the server stops.
    void SetStall(bool On);
    // The same for the requests of the detail document Name alone.
    void SetStall(const QString& Document, bool On);

    QString BaseUrl() const;
    int ListRequests() const;
    // Requests of the detail document Name received, stalled ones among them.
    int DetailRequests(const QString& Name) const;

private:
    void Route();
    void WaitWhileStalled(const QString& Document = {});

    TListBody FListBody;
    std::unique_ptr<THttpsServer> FServer;
    mutable std::mutex FLock;
    std::condition_variable FStallEnded;
    bool FStall = false;
    QSet<QString> FStalledDocuments;
    bool FStopping = false;
    int FListRequests = 0;
    QHash<QString, QByteArray> FDocuments;
    QHash<QString, int> FDetailRequests;
};
