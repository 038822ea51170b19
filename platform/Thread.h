#pragma once

#include <QThread>

// A thread of the program's own: Run starts Event_Run on a new thread. The
// thread belongs to the application object and deletes itself once Event_Run
// has returned.
//
// No thread outlives the application: deleting a thread that still runs tells
// it to stop, so that every event loop it runs returns at once and none starts
// again (an HTTPSocket's wait among them), and waits for Event_Run to return.
class Thread : public QThread {
public:
    Thread();
    ~Thread() override;

    void Run();

protected:
    // The thread's body.
    virtual void Event_Run() = 0;

private:
    void run() final;
};
