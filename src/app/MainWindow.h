#pragma once

#include "app/PointerCode.h"
#include "app/WebSiteOpener.h"
#include "core/SettingKeys.h"
#include "platform/Printers.h"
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
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class ProgressLine;
class QPushButton;
class SettingsStore;

// What the main window needs from outside; tests hand in their own.
struct MainWindowServices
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
    // Ends the program: its event loop returns.
    std::function<void()> endProgram;
    // The pointer's position on the screen.
    std::function<QPoint()> cursorPosition;
};

// The main window: its controls, the start-up sequence and one handler per
// control event. The handlers hand their work to the subsystem that owns it.
class MainWindow : public QWidget
{
    Q_OBJECT
public:
    // The pointer shapes, kept here too so callers may write MainWindow::Hourglass.
    static constexpr int DefaultPointer = ::DefaultPointer;
    static constexpr int Hourglass = ::Hourglass;
    static constexpr int CustomPointer = ::CustomPointer;

    explicit MainWindow(const MainWindowServices &services, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Readies the window; the printer box is filled once the event loop
    // runs, so the window shows at once even when the print service is slow.
    void load();

    // Files and addresses the program was started with ("Open With", the
    // menu entry), appended in order as typed entries are.
    void addStartEntries(const QStringList &entries);
    // The same for entries a later start of the program handed over; the
    // window comes to the front.
    void takeLaterStartEntries(const QStringList &entries);

    int pointerCode() const { return m_pointerCode; }
    void setPointerCode(int code);

    QString applicationTitle() const;

    // Whether a print run is going.
    bool isPrinting() const;
    // A print run, a list load or a folder walk is going: list edits and
    // drags are refused.
    bool listBusy() const { return m_runGoing || m_listLoads > 0; }

signals:
    // The printer box holds the printers the service named (or none).
    void printerBoxFilled();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillPrinterBox();
    // The printer a run goes to: the one the box shows once it is filled.
    QString chosenPrinter() const;
    void showPrinters(const Printers::PrinterList &printers);
    void showHelp();
    void addRemoteUrl();
    void addLocalFiles();
    void loadListFiles();
    void moveEntryUp();
    void moveEntryDown();
    void addFolder();
    // Start Printing, or Stop during a run.
    void startPrinting();
    // Ends the run after the document at work.
    void stopPrinting();
    void clearList();
    void addSampleFiles();
    void explainPause();
    void pointerOverButton();
    void pointerOverWindow();
    void pointerOverPrinterFrame();
    void pointerOverPauseFrame();
    void listKeyPressed(int key, Qt::KeyboardModifiers modifiers);
    void listDoubleClicked();
    void addDroppedFiles(const QStringList &paths);
    void rememberPrinter();
    void rememberPause();
    void rememberSkipFailed();
    // Puts the window at the size it had when it was last closed.
    void restoreSize();
    // The size the window opens at the first time.
    static QSize classicSize();
    // Places the controls for the window's size.
    void layOutControls();
    // A list load or folder walk started (true) or ended (false).
    void listLoading(bool going);
    // The pointer shows whether the window is busy.
    void showBusy();
    // The reader's style sheet and scripts setting, for the run about to start.
    void applyReaderSettings();
    void storeSetting(const SettingKey &key, const QString &value);
    void showInformation(const QString &location, const QString &text);

    void beforeClosing();
    void endProgram();

    void applySkin();
    void showApplicationTitle();

    void createControls();
    void watchPointerMoves();
    SampleFiles sampleFiles();
    void connectListEvents();
    void setTabOrder();

    PrintListView *printList;
    QPushButton *helpButton;
    QPushButton *addUrlButton;
    QPushButton *addFilesButton;
    QPushButton *moveUpButton;
    QPushButton *loadListButton;
    QPushButton *moveDownButton;
    QPushButton *addFolderButton;
    QPushButton *startButton;
    QPushButton *clearButton;
    QPushButton *samplesButton;
    QPushButton *pauseHelpButton;
    QGroupBox *printerFrame;
    QGroupBox *pauseFrame;
    QComboBox *printerBox;
    QLineEdit *pauseField;
    QCheckBox *skipFailedBox;
    ProgressLine *progressBar;

    MainWindowServices m_services;
    // How much shorter than its classic size the window may get, in twips:
    // the list keeps a few rows.
    static constexpr int MinimumListShrink = 1200;
    int m_pointerCode = DefaultPointer;
    // A print run is going; list loads and folder walks going.
    bool m_runGoing = false;
    bool m_printerBoxFilled = false;
    int m_listLoads = 0;
    QCursor m_customPointer;
    bool m_closing = false;
    PrintListModel *m_entries;
    DocumentPrinter *m_documentPrinter;
    PrintRun *m_printRun;
    std::unique_ptr<ListEditor> m_listEditor;
    std::unique_ptr<ListDragger> m_listDragger;
};
