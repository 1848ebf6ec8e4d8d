#pragma once

#include "core/posixfile.h"

#include <QObject>
#include <QString>

#include <functional>

class QSocketNotifier;

// One running viewer per settings folder, so that two copies never overwrite each other's
// settings. The first start holds a lock file and listens on a local socket, both named after
// the settings folder in the user's runtime folder; a later start finds the lock held, asks
// the running one to show its window and ends. The lock is the kernel's lock on an open file,
// so it goes with the viewer that held it, however that ends; a socket left by a viewer that
// died is replaced. The socket is a plain Unix socket: Qt's network module would be loaded,
// with the libraries it needs, before the window shows, for one line each way.
class TSingleInstance : public QObject {
public:
    explicit TSingleInstance(const QString& SettingsFolder, QObject* Parent = nullptr);
    ~TSingleInstance() override;

    // True when this process is the viewer of the folder (it then answers later starts);
    // false when another live viewer holds the folder.
    bool Claim();

    // Asks the viewer that holds the folder to show its window, waiting up to TimeoutMs for
    // it to listen and answer; true when it answered.
    bool ActivateRunning(int TimeoutMs);

    // Called on this object's thread when a later start asks for the window.
    std::function<void()> OnActivate;

    // The local socket's full path for a settings folder.
    static QString ServerPath(const QString& SettingsFolder);

private:
    bool Listen();
    void Accept();
    void Answer(int Client);

    QString FServerPath;
    TUniqueFd FLock;
    TUniqueFd FServer;
    QSocketNotifier* FServerNotifier = nullptr;
};
