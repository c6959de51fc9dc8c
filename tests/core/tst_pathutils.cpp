#include "core/PathUtils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestPathUtils : public QObject
{
    Q_OBJECT
private slots:
    void cleanPath_data();
    void cleanPath();
};

void TestPathUtils::cleanPath_data()
{
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");

    QTest::newRow("bs empty") << "\\"
                              << ""
                              << "";
    QTest::newRow("bs plain") << "\\"
                              << "C:\\Docs\\a.htm"
                              << "C:\\Docs\\a.htm";
    QTest::newRow("bs two and four") << "\\"
                                     << "C:\\\\Docs\\\\\\\\a.htm"
                                     << "C:\\Docs\\\\a.htm";
    QTest::newRow("bs three become two") << "\\"
                                         << "C:\\\\\\a.htm"
                                         << "C:\\\\a.htm";
    QTest::newRow("bs drive root join") << "\\"
                                        << "C:\\\\a.htm"
                                        << "C:\\a.htm";
    QTest::newRow("bs network kept") << "\\"
                                     << "\\\\server\\share\\a.htm"
                                     << "\\\\server\\share\\a.htm";
    QTest::newRow("bs network three") << "\\"
                                      << "\\\\\\server\\\\a.htm"
                                      << "\\\\server\\a.htm";
    QTest::newRow("bs single leading") << "\\"
                                       << "\\Docs\\a.htm"
                                       << "\\\\Docs\\a.htm";
    QTest::newRow("bs only separators") << "\\"
                                        << "\\\\\\\\\\"
                                        << "\\\\";
    QTest::newRow("bs one separator") << "\\"
                                      << "\\"
                                      << "\\\\";
    QTest::newRow("bs slash untouched") << "\\"
                                        << "a//b"
                                        << "a//b";

    QTest::newRow("slash empty") << "/"
                                 << ""
                                 << "";
    QTest::newRow("slash plain") << "/"
                                 << "/home/u/a.htm"
                                 << "/home/u/a.htm";
    QTest::newRow("slash folder join") << "/"
                                       << "/home/u//a.htm"
                                       << "/home/u/a.htm";
    QTest::newRow("slash two and four") << "/"
                                        << "/home//u////a.htm"
                                        << "/home/u//a.htm";
    QTest::newRow("slash root join") << "/"
                                     << "///a.htm"
                                     << "/a.htm";
    QTest::newRow("slash double start") << "/"
                                        << "//srv/a.htm"
                                        << "/srv/a.htm";
    QTest::newRow("slash only separators") << "/"
                                           << "/////"
                                           << "/";
    QTest::newRow("slash relative") << "/"
                                    << "docs//a.htm"
                                    << "docs/a.htm";
    QTest::newRow("slash non-ascii") << "/"
                                     << "/tmp//Grüße/日本.htm"
                                     << "/tmp/Grüße/日本.htm";
    QTest::newRow("slash backslash untouched") << "/"
                                               << "/a\\\\b"
                                               << "/a\\\\b";
}

void TestPathUtils::cleanPath()
{
    QFETCH(QString, separator);
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(CleanPath(path, separator.at(0)), expected);
}

QTEST_GUILESS_MAIN(TestPathUtils)
#include "tst_pathutils.moc"
