#pragma once

#include <QTest>

// Window tests need widgets; the engine's own tests run on Qt GUI alone.
#ifdef QT_WIDGETS_LIB
#include <QApplication>
using EngineTestApplication = QApplication;
#else
#include <QGuiApplication>
using EngineTestApplication = QGuiApplication;
#endif

// Like QTEST_MAIN, with the screen resolution the tests' measures assume.
#define QUILLMOOR_ENGINE_TEST_MAIN(TestObject)                                                     \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        EngineTestApplication app(argc, argv);                                                     \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
