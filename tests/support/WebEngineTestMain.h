#pragma once

#include "platform/WebEngineProcesses.h"

#include <QTest>

// Window tests need widgets; the engine's own tests run on Qt GUI alone.
#ifdef QT_WIDGETS_LIB
#include <QApplication>
using WebEngineTestApplication = QApplication;
#else
#include <QGuiApplication>
using WebEngineTestApplication = QGuiApplication;
#endif

// Like QTEST_MAIN, for tests that start the web engine: it wants shared
// OpenGL contexts before the application object exists, and runs its
// hidden pages as the programs do.
#define QUILLMOOR_WEBENGINE_TEST_MAIN(TestObject)                                                  \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        WebEngineProcesses::runHiddenPagesAsShown();                                               \
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);                                \
        WebEngineTestApplication app(argc, argv);                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
