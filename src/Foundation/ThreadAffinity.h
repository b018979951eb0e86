#pragma once

#include <QCoreApplication>
#include <QThread>

namespace vantu::ThreadAffinity {

// True on the thread of the application object (the GUI thread), and before there is one.
inline bool isGuiThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application == nullptr || QThread::currentThread() == application->thread();
}

} // namespace vantu::ThreadAffinity

// Checks, in debug builds only, that an entry point runs where it must (docs/ARCHITECTURE-THREADS.md
// lists which thread that is); release builds compile them to nothing, like Q_ASSERT.
#define VANTU_ASSERT_GUI_THREAD() \
    Q_ASSERT_X(::vantu::ThreadAffinity::isGuiThread(), Q_FUNC_INFO, "must be called on the GUI thread")
#define VANTU_ASSERT_THREAD(onRightThread) Q_ASSERT_X((onRightThread), Q_FUNC_INFO, "called on the wrong thread")
