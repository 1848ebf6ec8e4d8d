#pragma once

#include "core/posixfile.h"

#include <QObject>

#include <functional>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP into a call on the thread that made this object. A signal
// handler may do next to nothing, so it only writes the signal's number to a pipe; a socket
// notifier on the other end calls OnSignal from the event loop. One object at a time; its
// destructor puts the default handlers back.
class TQuitSignals : public QObject {
public:
    explicit TQuitSignals(std::function<void(int Signal)> OnSignal, QObject* Parent = nullptr);
    ~TQuitSignals() override;

    TQuitSignals(const TQuitSignals&) = delete;
    TQuitSignals& operator=(const TQuitSignals&) = delete;

private:
    void ReadSignals();

    std::function<void(int)> FOnSignal;
    TUniqueFd FReadEnd;
    TUniqueFd FWriteEnd;
    QSocketNotifier* FNotifier = nullptr;
};
