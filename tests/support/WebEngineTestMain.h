#pragma once

#include <QApplication>
#include <QTest>

// Like QTEST_MAIN, for tests that start the web engine: it wants shared
// OpenGL contexts before the application object exists.
#define QUILLMOOR_WEBENGINE_TEST_MAIN(TestObject)                                                  \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);                                \
        QApplication app(argc, argv);                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
