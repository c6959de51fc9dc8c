#include "core/AppError.h"
#include "printlist/PrintListModel.h"
#include "support/ListEntries.h"

#include <QSignalSpy>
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
    void selectionIsKeptByTheModel();
    void passwordIsNeverShown();

private:
    PrintListModel *m_list = nullptr;
};

void TestPrintList::init()
{
    m_list = new PrintListModel;
    m_list->addColumn(QStringLiteral("HTML File(s)"));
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
        m_list->appendEntry(text);
    QCOMPARE(m_list->entryCount(), 5);
    QCOMPARE(listEntries(*m_list), QStringList({"/a.htm", "/a.htm", "", "  blanks  ", longPath}));
    QVERIFY(!m_list->selectedEntry());

    m_list->removeEntry(1);
    QCOMPARE(listEntries(*m_list), QStringList({"/a.htm", "", "  blanks  ", longPath}));
}

void TestPrintList::insertAndRemoveShiftPositions()
{
    for (const char *text : {"one", "two", "three"})
        m_list->appendEntry(QString::fromLatin1(text));
    m_list->removeEntry(1);
    QCOMPARE(m_list->entryCount(), 2);
    QCOMPARE(m_list->entryText(1), QStringLiteral("two"));

    m_list->insertEntry(1, "first");
    m_list->insertEntry(3, "before last");
    m_list->insertEntry(m_list->entryCount() + 1, "end");
    QCOMPARE(listEntries(*m_list), QStringList({"first", "two", "before last", "three", "end"}));
}

void TestPrintList::setTextAndClear()
{
    m_list->appendEntry("a");
    m_list->appendEntry("b");
    m_list->setEntryText(2, "B");
    QCOMPARE(listEntries(*m_list), QStringList({"a", "B"}));
    m_list->clearEntries();
    QCOMPARE(m_list->entryCount(), 0);
    m_list->clearEntries();
    QCOMPARE(m_list->entryCount(), 0);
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
    m_list->appendEntry("a");
    m_list->appendEntry("b");
    try {
        if (operation == "EntryText")
            m_list->entryText(position == 4 ? 3 : position);
        else if (operation == "SetEntryText")
            m_list->setEntryText(position == 4 ? 3 : position, "x");
        else if (operation == "RemoveEntry")
            m_list->removeEntry(position == 4 ? 3 : position);
        else if (operation == "SelectEntry")
            m_list->selectEntry(position == 4 ? 3 : position);
        else if (operation == "RevealEntry")
            m_list->revealEntry(position == 4 ? 3 : position);
        else
            m_list->insertEntry(position, "x");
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
    QVERIFY(!m_list->containsEntry(text));
    m_list->appendEntry("/home/u/Samples/Letter.htm");
    m_list->appendEntry("/home/u/Samples/Letter.htm");
    m_list->appendEntry("http://localhost/x");
    QCOMPARE(m_list->containsEntry(text), contained);
}

void TestPrintList::selectionIsKeptByTheModel()
{
    for (const char *text : {"one", "two", "three"})
        m_list->appendEntry(QString::fromLatin1(text));
    QVERIFY(!m_list->selectedEntry());
    m_list->selectEntry(3);
    QCOMPARE(m_list->selectedEntry(), ListEntry({3, "three"}));
    // Removing the selected entry leaves nothing selected rather than a stale position.
    m_list->removeEntry(3);
    QVERIFY(!m_list->selectedEntry());
    QSignalSpy reveal(m_list, &PrintListModel::revealRequested);
    m_list->revealEntry(2);
    QCOMPARE(reveal.size(), 1);
    QCOMPARE(reveal.first().first().toModelIndex().row(), 1);
}

void TestPrintList::passwordIsNeverShown()
{
    m_list->appendEntry(QStringLiteral("http://bob:hunter2@host/memo.html"));
    const QModelIndex row = m_list->index(0, 0);
    QCOMPARE(m_list->data(row, Qt::DisplayRole).toString(),
             QStringLiteral("http://bob@host/memo.html"));
    // The entry keeps it, to load the page.
    QCOMPARE(m_list->entryText(1), QStringLiteral("http://bob:hunter2@host/memo.html"));
}

QTEST_GUILESS_MAIN(TestPrintList)
#include "tst_printlist.moc"
