#include "core/AppError.h"
#include "printlist/PrintList.h"
#include "support/TestTrees.h"

#include <QTest>

class TestPrintList : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void appendKeepsTextsAndOrder();
    void insertAndRemoveShiftPositions();
    void setTextAndClear();
    void positionsOutOfRangeRaise_data();
    void positionsOutOfRangeRaise();
    void containsEntry_data();
    void containsEntry();
    void selectionAndPoint();

private:
    PrintList *m_list = nullptr;
};

void TestPrintList::init()
{
    m_list = new PrintList;
    m_list->addColumn(QStringLiteral("HTML File(s)"));
    m_list->resize(456, 169);
}

void TestPrintList::cleanup()
{
    delete m_list;
}

void TestPrintList::appendKeepsTextsAndOrder()
{
    const QString longPath = QStringLiteral("/srv/") + QString(600, QLatin1Char('d')) + ".htm";
    for (const QString &text : {QStringLiteral("/a.htm"), QStringLiteral("/a.htm"), QString(),
                                QStringLiteral("  blanks  "), longPath})
        m_list->AppendEntry(text);
    QCOMPARE(m_list->EntryCount(), 5);
    QCOMPARE(listEntries(*m_list), QStringList({"/a.htm", "/a.htm", "", "  blanks  ", longPath}));
    QVERIFY(!m_list->SelectedEntry());

    m_list->RemoveEntry(1);
    QCOMPARE(listEntries(*m_list), QStringList({"/a.htm", "", "  blanks  ", longPath}));
}

void TestPrintList::insertAndRemoveShiftPositions()
{
    for (const char *text : {"one", "two", "three"})
        m_list->AppendEntry(QString::fromLatin1(text));
    m_list->RemoveEntry(1);
    QCOMPARE(m_list->EntryCount(), 2);
    QCOMPARE(m_list->EntryText(1), QStringLiteral("two"));

    m_list->InsertEntry(1, "first");
    m_list->InsertEntry(3, "before last");
    m_list->InsertEntry(m_list->EntryCount() + 1, "end");
    QCOMPARE(listEntries(*m_list), QStringList({"first", "two", "before last", "three", "end"}));
}

void TestPrintList::setTextAndClear()
{
    m_list->AppendEntry("a");
    m_list->AppendEntry("b");
    m_list->SetEntryText(2, "B");
    QCOMPARE(listEntries(*m_list), QStringList({"a", "B"}));
    m_list->ClearEntries();
    QCOMPARE(m_list->EntryCount(), 0);
    m_list->ClearEntries();
    QCOMPARE(m_list->EntryCount(), 0);
}

void TestPrintList::positionsOutOfRangeRaise_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("position");
    for (const char *operation : {"EntryText", "SetEntryText", "RemoveEntry", "SelectEntry",
                                  "RevealEntry", "InsertEntry"}) {
        QTest::addRow("%s 0", operation) << operation << 0;
        QTest::addRow("%s past end", operation) << operation << 4;
        QTest::addRow("%s negative", operation) << operation << -1;
    }
}

void TestPrintList::positionsOutOfRangeRaise()
{
    QFETCH(QString, operation);
    QFETCH(int, position);
    m_list->AppendEntry("a");
    m_list->AppendEntry("b");
    try {
        if (operation == "EntryText")
            m_list->EntryText(position == 4 ? 3 : position);
        else if (operation == "SetEntryText")
            m_list->SetEntryText(position == 4 ? 3 : position, "x");
        else if (operation == "RemoveEntry")
            m_list->RemoveEntry(position == 4 ? 3 : position);
        else if (operation == "SelectEntry")
            m_list->SelectEntry(position == 4 ? 3 : position);
        else if (operation == "RevealEntry")
            m_list->RevealEntry(position == 4 ? 3 : position);
        else
            m_list->InsertEntry(position, "x");
        QFAIL("no error raised");
    } catch (const AppError &error) {
        QCOMPARE(error.number(), int(AppError::IndexOutOfBounds));
    }
    QCOMPARE(listEntries(*m_list), QStringList({"a", "b"}));
}

void TestPrintList::containsEntry_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("contained");
    QTest::newRow("same") << "/home/u/Samples/Letter.htm" << true;
    QTest::newRow("other case") << "/home/u/samples/letter.htm" << false;
    QTest::newRow("trailing blank") << "/home/u/Samples/Letter.htm " << false;
    QTest::newRow("last of several") << "http://localhost/x" << true;
    QTest::newRow("empty text not listed") << "" << false;
}

void TestPrintList::containsEntry()
{
    QFETCH(QString, text);
    QFETCH(bool, contained);
    QVERIFY(!m_list->ContainsEntry(text));
    m_list->AppendEntry("/home/u/Samples/Letter.htm");
    m_list->AppendEntry("/home/u/Samples/Letter.htm");
    m_list->AppendEntry("http://localhost/x");
    QCOMPARE(m_list->ContainsEntry(text), contained);
}

void TestPrintList::selectionAndPoint()
{
    for (int i = 1; i <= 40; ++i)
        m_list->AppendEntry(QStringLiteral("entry %1").arg(i));
    m_list->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_list));

    QVERIFY(!m_list->SelectedEntry());
    m_list->SelectEntry(3);
    QCOMPARE(m_list->SelectedEntry(), ListEntry({3, "entry 3"}));

    const QRect first = m_list->visualRect(m_list->model()->index(0, 0));
    QCOMPARE(m_list->EntryAtPoint(first.center()), ListEntry({1, "entry 1"}));
    const QPoint secondRow = first.center() + QPoint(0, first.height());
    QCOMPARE(m_list->EntryAtPoint(secondRow), ListEntry({2, "entry 2"}));

    m_list->RevealEntry(40);
    const QRect last = m_list->visualRect(m_list->model()->index(39, 0));
    QVERIFY(m_list->viewport()->rect().contains(last));
    QCOMPARE(m_list->EntryAtPoint(last.center()), ListEntry({40, "entry 40"}));
    QVERIFY(!m_list->EntryAtPoint(last.center() + QPoint(0, 3 * last.height())));
}

QTEST_MAIN(TestPrintList)
#include "tst_printlist.moc"
