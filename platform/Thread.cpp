/*
 * Starts Event_Run on a new thread and, when deleted, asks the thread to quit and waits for it.
 */
#include "Thread.h"

#include "Application.h"

Thread::Thread() : QThread(Application::instance())
{
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

Thread::~Thread()
{
    quit();
    wait();
}

void Thread::Run() { start(); }

void Thread::run() { Event_Run(); }
