#include "app/PrintListView.h"
#include "printlist/PrintListModel.h"

#include <QTest>

// The view over the print list: what lies under the pointer, and scrolling to an entry.
class TestPrintListView : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void selectionAndPoint();

private:
    PrintListModel *m_entries = nullptr;
    PrintListView *m_list = nullptr;
};

void TestPrintListView::init()
{
    m_entries = new PrintListModel;
    m_list = new PrintListView(*m_entries);
    m_list->addColumn(QStringLiteral("HTML File(s)"));
    m_list->resize(456, 169);
}

void TestPrintListView::cleanup()
{
    delete m_list;
    delete m_entries;
}

void TestPrintListView::selectionAndPoint()
{
    for (int i = 1; i <= 40; ++i)
        m_entries->appendEntry(QStringLiteral("entry %1").arg(i));
    m_list->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_list));

    QVERIFY(!m_entries->selectedEntry());
    m_entries->selectEntry(3);
    QCOMPARE(m_entries->selectedEntry(), ListEntry({3, "entry 3"}));

    const QRect first = m_list->visualRect(m_list->model()->index(0, 0));
    QCOMPARE(m_list->entryAtPoint(first.center()), ListEntry({1, "entry 1"}));
    const QPoint secondRow = first.center() + QPoint(0, first.height());
    QCOMPARE(m_list->entryAtPoint(secondRow), ListEntry({2, "entry 2"}));

    m_entries->revealEntry(40);
    const QRect last = m_list->visualRect(m_list->model()->index(39, 0));
    QVERIFY(m_list->viewport()->rect().contains(last));
    QCOMPARE(m_list->entryAtPoint(last.center()), ListEntry({40, "entry 40"}));
    QVERIFY(!m_list->entryAtPoint(last.center() + QPoint(0, 3 * last.height())));
}

QTEST_MAIN(TestPrintListView)
#include "tst_printlistview.moc"
