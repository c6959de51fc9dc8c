#pragma once

#include "app/WebSiteOpener.h"
#include "core/PointerCode.h"
#include "core/SettingKeys.h"
#include "printing/PrintSession.h"

#include <QCursor>
#include <QWidget>
#include <functional>
#include <memory>

class DesktopOpener;
class Dialogs;
class DocumentPrinter;
class FileSystem;
class ListDragger;
class ListEditor;
class PrintListModel;
class PrintListView;
class PrintRun;
class SampleFiles;
class Printers;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class SettingsStore;

// What the main window needs from outside; tests hand in their own.
struct Form1Services
{
    Dialogs &dialogs;
    SettingsStore &settings;
    DesktopOpener &opener;
    Printers &printers;
    FileSystem &fileSystem;
    // Waits the pause between documents; empty: a timer.
    PrintSession::Waiter pause;
    WebSiteOpener::RandomSource random;
    // Folder of the program file, without a closing separator.
    QString programFolder;
    // Ends the program at once, wherever it stands.
    std::function<void()> endProgram;
    // The pointer's position on the screen.
    std::function<QPoint()> cursorPosition;
};

// The main window: its controls, the start-up sequence and one handler per
// control event. The handlers hand their work to the subsystem that owns it.
class Form1 : public QWidget
{
    Q_OBJECT
public:
    // The pointer shapes, kept here too so callers may write Form1::Hourglass.
    static constexpr int DefaultPointer = ::DefaultPointer;
    static constexpr int Hourglass = ::Hourglass;
    static constexpr int CustomPointer = ::CustomPointer;

    explicit Form1(const Form1Services &services, QWidget *parent = nullptr);
    ~Form1() override;

    // Readies the window; the printer box is filled once the event loop
    // runs, so the window shows at once even when the print service is slow.
    void Form_Load();

    // Files and addresses the program was started with ("Open With", the
    // menu entry), appended in order as typed entries are.
    void addStartEntries(const QStringList &entries);

    int pointerCode() const { return m_pointerCode; }
    void setPointerCode(int code);

    QString applicationTitle() const;

    // Whether a print run is going.
    bool isPrinting() const;

signals:
    // The printer box holds the printers the service named (or none).
    void printerBoxFilled();
    // A print run has ended and said so.
    void printRunFinished();

protected:
    void closeEvent(QCloseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillPrinterBox();
    void PushButton1_Click();
    void PushButton2_Click();
    void PushButton3_Click();
    void PushButton5_Click();
    void PushButton4_Click();
    void PushButton6_Click();
    void PushButton7_Click();
    void PushButton8_Click();
    void PushButton9_Click();
    void PushButton10_Click();
    void PushButton11_Click();
    void PushButton_MouseMove();
    void Form_MouseMove();
    void Frame1_MouseMove();
    void Frame2_MouseMove();
    void ListView1_KeyDown(int key, Qt::KeyboardModifiers modifiers);
    void ListView1_DblClick();
    void ListView1_OLEDragDrop(const QStringList &paths);
    void Combo1_Click();
    void Text2_Change();
    PointerAccess windowPointer();
    void storeSetting(const SettingKey &key, const QString &value);
    void showInformation(const QString &location, const QString &text);

    void Form_QueryUnload();
    void Form_Unload();

    void ApplySkin();
    void SetApplicationTitle();

    void createControls();
    void watchPointerMoves();
    SampleFiles sampleFiles();
    void connectListEvents();
    void setTabOrder();

    PrintListView *ListView1;
    QPushButton *PushButton1;
    QPushButton *PushButton2;
    QPushButton *PushButton3;
    QPushButton *PushButton4;
    QPushButton *PushButton5;
    QPushButton *PushButton6;
    QPushButton *PushButton7;
    QPushButton *PushButton8;
    QPushButton *PushButton9;
    QPushButton *PushButton10;
    QPushButton *PushButton11;
    QGroupBox *Frame1;
    QGroupBox *Frame2;
    QComboBox *Combo1;
    QLineEdit *Text2;
    QProgressBar *ProgressBar1;

    Form1Services m_services;
    int m_pointerCode = DefaultPointer;
    QCursor m_customPointer;
    bool m_closing = false;
    PrintListModel *m_entries;
    DocumentPrinter *m_documentPrinter;
    PrintRun *m_printRun;
    std::unique_ptr<ListEditor> m_listEditor;
    std::unique_ptr<ListDragger> m_listDragger;
};
