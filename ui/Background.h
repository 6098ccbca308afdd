#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>

#include <functional>
#include <utility>

// Runs work on a pool thread and hands its result to done on the GUI thread, so that a network query never
// stalls the configuration window. done runs from the event loop; it checks itself whether the widgets it
// fills still exist (a QPointer), since the tab may have been left meanwhile.
template <typename Result>
void runInBackground(std::function<Result()> work, std::function<void(Result)> done) {
    QThreadPool::globalInstance()->start([work = std::move(work), done = std::move(done)]() mutable {
        Result result = work();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [done = std::move(done), result = std::move(result)]() mutable { done(std::move(result)); },
            Qt::QueuedConnection);
    });
}
