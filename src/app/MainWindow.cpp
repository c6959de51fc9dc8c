/*
 * Builds the main window of the HTML batch printer and hands each control's event to the object
 * that does the work. Editing goes to a ListEditor, dragging to a ListDragger, additions to
 * short-lived adder objects, and printing to a PrintRun. The PrintRun reads the list, printer box
 * and pause field through lambdas, and reports back through them. Call load() after construction.
 * It applies the skin, pointer picture, title, list column and stored settings, then queues the
 * printer query so the window shows before the print service answers. Closing saves the window
 * size, drains pending events twice and cancels any run before the program ends.
 */
#include "app/MainWindow.h"

#include "app/ApplicationTitle.h"
#include "app/HelpTexts.h"
#include "app/ListDragger.h"
#include "app/PictureButton.h"
#include "app/PrintListView.h"
#include "app/PrintRun.h"
#include "app/PrinterSelection.h"
#include "app/ProgressLine.h"
#include "app/Twips.h"
#include "core/AppError.h"
#include "core/Dialogs.h"
#include "core/ErrorLines.h"
#include "core/ErrorLocation.h"
#include "core/GuardedRoutine.h"
#include "core/PathUtils.h"
#include "core/SettingsStore.h"
#include "platform/CursorPicture.h"
#include "platform/FileSystem.h"
#include "printing/DocumentPrinter.h"
#include "printlist/DroppedFilesAdder.h"
#include "printlist/FolderAdder.h"
#include "printlist/ListEditor.h"
#include "printlist/ListFileLoader.h"
#include "printlist/LocalFileAdder.h"
#include "printlist/PrintListModel.h"
#include "printlist/RemoteUrlAdder.h"
#include "printlist/SampleFiles.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QTimer>

static QFont arialBold(qreal pointSize)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(pointSize);
    font.setBold(true);
    return font;
}

// Black on a light background, white on a dark one.
static QColor textColourOn(const QColor &background)
{
    // The threshold splits on HSL lightness. White (1.0) gets black text; a dark button face below
    // 0.5 gets white.
    return background.lightnessF() > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
}

static QIcon applicationIcon()
{
    QIcon icon;
    // Each picture is registered with its own size, so Qt can pick the closest one for the title
    // bar, task bar or other places.
    for (int size : {32, 48, 128, 256})
        icon.addFile(QStringLiteral(":/icons/quillmoor-%1.png").arg(size), QSize(size, size));
    return icon;
}

// The flags give a normal title bar with system menu, minimise, maximise and close buttons, and
// nothing else.
MainWindow::MainWindow(const MainWindowServices &services, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint),
      m_services(services), m_customPointer(Qt::PointingHandCursor),
      m_entries(new PrintListModel(this)), m_documentPrinter(new DocumentPrinter(this))
{
    setObjectName(QStringLiteral("MainWindow"));
    // It opens at its classic size and grows (or shrinks a little) with the
    // list taking the room; every control keeps its size below that.
    resize(classicSize());
    // The height may drop below the classic size by MinimumListShrink twips, which the list
    // absorbs. The width may not shrink at all.
    setMinimumSize(classicSize() - QSize(0, twipsToPixels(MinimumListShrink)));
    setFont(arialBold(9));
    // The window paints its own white: its text must read on it in any theme.
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, textColourOn(Qt::white));
    // The background must be painted automatically, or the white palette would not show behind the
    // controls.
    setPalette(white);
    setAutoFillBackground(true);
    createControls();
    setTabOrder();
    printList->setFocus();
    // Every lambda reads or writes the live controls, so the run always sees the current list,
    // printer and pause text rather than a copy taken here.
    m_printRun = new PrintRun(
        services.dialogs, services.printers, *m_documentPrinter,
        PrintRun::Window{[this] { return m_entries->entryCount(); },
                         [this](int position) { return m_entries->entryText(position); },
                         [this] { return chosenPrinter(); }, [this] { return pauseField->text(); },
                         [this](int percent) { progressBar->setValue(percent); },
                         [this](const QString &text) { progressBar->setLine(text); },
                         [this](const QString &count) {
                             // An empty count restores the plain product name. A count such as "5"
                             // shows as "5 — " followed by the name.
                             setWindowTitle(count.isEmpty() ? QString::fromLatin1(ProductName)
                                                            : count + QStringLiteral(" — ") +
                                                                  QString::fromLatin1(ProductName));
                         },
                         [this](bool going) {
                             // m_runGoing lets closeEvent ask before closing. showBusy then sets
                             // the hourglass whenever listBusy() reports busy.
                             m_runGoing = going;
                             startButton->setText(going ? QStringLiteral("Stop")
                                                        : QStringLiteral("Start Printing"));
                             showBusy();
                         },
                         [this](int position, const QString &text, const QString &reason) {
                             // A problem mark lands only on a row that still exists and still
                             // holds the text the run reported. Otherwise the report is dropped,
                             // so a moved or removed entry is never mismarked.
                             if (position <= m_entries->entryCount() &&
                                 m_entries->entryText(position) == text)
                                 m_entries->markProblem(position, reason);
                         }},
        this);
    // Only a non-empty waiter replaces the one PrintRun already has.
    if (services.pause)
        m_printRun->setWaiter(services.pause);
    // The editor asks listBusy() before each change, so edits are refused while the hourglass
    // shows. It returns focus to the list when it is done.
    m_listEditor = std::make_unique<ListEditor>(
        services.dialogs, *m_entries, [this] { return listBusy(); },
        [this] { printList->setFocus(); });
    // The dragger gets the screen-position source and program folder from the services, so tests
    // can steer it.
    m_listDragger = std::make_unique<ListDragger>(
        *printList, ListDragger::Window{[this] { return listBusy(); },
                                        [this] { setPointerCode(DefaultPointer); },
                                        services.programFolder, services.cursorPosition});
    connectListEvents();
    watchPointerMoves();
}

MainWindow::~MainWindow() = default;

void MainWindow::createControls()
{
    const QFont buttonFont = arialBold(11.25);
    // Creates a plain button with the shared bold 11.25 point font. The object name allows lookup
    // by name.
    auto button = [&](const char *name, const QString &caption, QWidget *parent) {
        auto *pushButton = new QPushButton(caption, parent);
        pushButton->setObjectName(QLatin1String(name));
        pushButton->setFont(buttonFont);
        return pushButton;
    };
    // Picture buttons take their icon from the Qt resource path given.
    auto pictureButton = [&](const char *name, const char *picture, const QString &caption) {
        auto *pushButton = new PictureButton(QIcon(QLatin1String(picture)), caption, this);
        pushButton->setObjectName(QLatin1String(name));
        pushButton->setFont(buttonFont);
        return pushButton;
    };

    helpButton = button("helpButton", QStringLiteral("Help"), this);

    printList = new PrintListView(*m_entries, this);
    printList->setObjectName(QStringLiteral("printList"));
    printList->setFont(arialBold(9));
    printList->setAccessibleName(QStringLiteral("Print list"));
    printList->setAccessibleDescription(QStringLiteral(
        "The files and web addresses to print, in order. Delete or double-click removes the "
        "selected one; entries that did not print in the last run are marked."));
    printList->setTextElideMode(Qt::ElideMiddle);
    printList->setToolTip(QStringLiteral("Drag and drop files here. Double-click item to remove "
                                         "it. Move | line to right and out of window to reveal "
                                         "full names."));

    moveUpButton = pictureButton("moveUpButton", ":/icons/arrow-up.png", QStringLiteral("Move Up"));
    moveDownButton =
        pictureButton("moveDownButton", ":/icons/arrow-down.png", QStringLiteral("Move Down"));
    addFilesButton = button("addFilesButton", QStringLiteral("Add Local HTML File(s)"), this);
    addFolderButton =
        button("addFolderButton", QStringLiteral("Add All HTML Files In Folder"), this);
    addUrlButton = button("addUrlButton", QStringLiteral("Add Remote URL"), this);
    loadListButton = button("loadListButton", QStringLiteral("Load List From Text File"), this);
    clearButton = button("clearButton", QStringLiteral("Clear List"), this);
    samplesButton = button("samplesButton", QStringLiteral("Load Sample/Example Files"), this);

    // The printer box is a child of its frame, so its rectangle below is relative to the frame,
    // not the window.
    printerFrame = new QGroupBox(QStringLiteral("Select Printer"), this);
    printerFrame->setObjectName(QStringLiteral("printerFrame"));
    printerBox = new QComboBox(printerFrame);
    printerBox->setObjectName(QStringLiteral("printerBox"));

    pauseFrame = new QGroupBox(QStringLiteral("Pause X Seconds Between Prints"), this);
    pauseFrame->setObjectName(QStringLiteral("pauseFrame"));
    pauseField = new QLineEdit(pauseFrame);
    pauseField->setObjectName(QStringLiteral("pauseField"));
    skipFailedBox = new QCheckBox(QStringLiteral("Skip entries that fail to load"), pauseFrame);
    skipFailedBox->setObjectName(QStringLiteral("skipFailedBox"));
    skipFailedBox->setToolTip(QStringLiteral(
        "Checked, an entry whose document cannot be loaded is left out; unchecked, the page "
        "the browser shows for it is printed."));
    pauseHelpButton = button("pauseHelpButton", QStringLiteral("What's this feature?"), pauseFrame);

    startButton = button("startButton", QStringLiteral("Start Printing"), this);

    progressBar = new ProgressLine(this);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setRange(0, 100);
    progressBar->setValue(0);
    progressBar->setTextVisible(true);
    progressBar->setLine(QStringLiteral("Progress Bar"));
    progressBar->setAlignment(Qt::AlignCenter);
    progressBar->setAccessibleName(QStringLiteral("Print progress"));
    progressBar->setAccessibleDescription(
        QStringLiteral("How much of the print list has been printed"));

    // Each click goes to one handler. The three change signals below write the setting at once.
    connect(helpButton, &QPushButton::clicked, this, &MainWindow::showHelp);
    connect(addUrlButton, &QPushButton::clicked, this, &MainWindow::addRemoteUrl);
    connect(addFilesButton, &QPushButton::clicked, this, &MainWindow::addLocalFiles);
    connect(loadListButton, &QPushButton::clicked, this, &MainWindow::loadListFiles);
    connect(moveUpButton, &QPushButton::clicked, this, &MainWindow::moveEntryUp);
    connect(moveDownButton, &QPushButton::clicked, this, &MainWindow::moveEntryDown);
    connect(addFolderButton, &QPushButton::clicked, this, &MainWindow::addFolder);
    connect(startButton, &QPushButton::clicked, this, &MainWindow::startPrinting);
    connect(clearButton, &QPushButton::clicked, this, &MainWindow::clearList);
    connect(samplesButton, &QPushButton::clicked, this, &MainWindow::addSampleFiles);
    connect(pauseHelpButton, &QPushButton::clicked, this, &MainWindow::explainPause);
    connect(printerBox, &QComboBox::currentIndexChanged, this, &MainWindow::rememberPrinter);
    connect(pauseField, &QLineEdit::textChanged, this, &MainWindow::rememberPause);
    connect(skipFailedBox, &QCheckBox::toggled, this, &MainWindow::rememberSkipFailed);
    // Esc stops a run as the Stop button does.
    auto *stopKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Esc only stops a run. When nothing is printing it does nothing, whereas the Start button
    // would start a run.
    connect(stopKey, &QShortcut::activated, this, [this] {
        if (isPrinting())
            stopPrinting();
    });
    // On this first call the window still has its classic size, so every offset in layOutControls
    // is zero.
    layOutControls();
}

QSize MainWindow::classicSize()
{
    // The classic size is 8040 by 7605 twips, converted to pixels for the current screen.
    return QSize(twipsToPixels(8040), twipsToPixels(7605));
}

void MainWindow::layOutControls()
{
    // What the window has beyond its classic size goes to the list: the
    // controls below it move down, and all of them widen.
    const int wider = width() - classicSize().width();
    const int taller = height() - classicSize().height();
    const int leftWider = wider / 2;
    const auto place = [](QWidget *widget, QRect classic, int right, int down, int widen,
                          int heighten) {
        // Shifts the classic rectangle by (right, down), then moves only its right and bottom
        // edges out by (widen, heighten).
        widget->setGeometry(classic.translated(right, down).adjusted(0, 0, widen, heighten));
    };
    place(helpButton, twipsRect(120, 120, 7800, 405), 0, 0, wider, 0);
    place(printList, twipsRect(120, 630, 6840, 2535), 0, 0, wider, taller);
    place(moveUpButton, twipsRect(7080, 630, 840, 1200), wider, 0, 0, taller / 2);
    place(moveDownButton, twipsRect(7080, 1950, 840, 1200), wider, taller / 2, 0,
          taller - taller / 2);
    place(addFilesButton, twipsRect(120, 3250, 3840, 405), 0, taller, leftWider, 0);
    place(addFolderButton, twipsRect(4080, 3250, 3840, 405), leftWider, taller, wider - leftWider,
          0);
    place(addUrlButton, twipsRect(120, 3760, 3840, 405), 0, taller, leftWider, 0);
    place(loadListButton, twipsRect(4080, 3760, 3840, 405), leftWider, taller, wider - leftWider,
          0);
    place(clearButton, twipsRect(120, 4270, 3840, 405), 0, taller, leftWider, 0);
    place(samplesButton, twipsRect(4080, 4270, 3840, 405), leftWider, taller, wider - leftWider, 0);
    place(printerFrame, twipsRect(120, 4755, 7800, 800), 0, taller, wider, 0);
    // Children of a frame only widen with it, because the frame itself already moves down.
    place(printerBox, twipsRect(240, 300, 7320, 345), 0, 0, wider, 0);
    place(pauseFrame, twipsRect(120, 5610, 7800, 795), 0, taller, wider, 0);
    place(pauseField, twipsRect(225, 300, 1245, 345), 0, 0, 0, 0);
    place(skipFailedBox, twipsRect(1560, 300, 3045, 345), 0, 0, wider, 0);
    // The help button moves right by the full extra width, so it stays at the frame's right end
    // while the check box widens.
    place(pauseHelpButton, twipsRect(4680, 300, 2880, 345), wider, 0, 0, 0);
    place(startButton, twipsRect(120, 6540, 7800, 405), 0, taller, wider, 0);
    place(progressBar, twipsRect(120, 7060, 7800, 405), 0, taller, wider, 0);
    // The entries' column is at least as wide as the list shows.
    if (printList->model() && printList->model()->columnCount() > 0)
        printList->setColumnWidth(
            0, std::max(twipsToPixels(6500), printList->viewport()->width() - 2));
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    // The base handler runs first, so width() and height() already hold the new size when the
    // layout reads them.
    QWidget::resizeEvent(event);
    layOutControls();
}

void MainWindow::connectListEvents()
{
    // Press, click, move and release are forwarded unchanged. The dragger keeps its own armed
    // state and dragged row between them.
    connect(printList, &PrintListView::mouseDown, this, [this] { m_listDragger->mouseDown(); });
    connect(printList, &PrintListView::itemClick, this, [this] { m_listDragger->itemClick(); });
    connect(printList, &PrintListView::mouseMoved, this,
            [this](const QPoint &point) { m_listDragger->mouseMove(point); });
    connect(printList, &PrintListView::mouseUp, this, [this] { m_listDragger->mouseUp(); });
    connect(printList, &PrintListView::keyDown, this, &MainWindow::listKeyPressed);
    connect(printList, &PrintListView::doubleClick, this, &MainWindow::listDoubleClicked);
    connect(printList, &PrintListView::filesDropped, this, &MainWindow::addDroppedFiles);
}

void MainWindow::watchPointerMoves()
{
    // Pointer moves arrive without a button held too.
    setMouseTracking(true);
    // The frames and every push button, which findChildren finds recursively (including those
    // inside frames), send their moves through eventFilter. There they pick the pointer shape
    // before the window's own handler can reset it.
    for (QWidget *watched :
         {static_cast<QWidget *>(printerFrame), static_cast<QWidget *>(pauseFrame)}) {
        watched->setMouseTracking(true);
        watched->installEventFilter(this);
    }
    for (QPushButton *button : findChildren<QPushButton *>()) {
        button->setMouseTracking(true);
        button->installEventFilter(this);
    }
}

void MainWindow::setTabOrder()
{
    const QList<QWidget *> order = {printList,    addFilesButton, loadListButton, addFolderButton,
                                    startButton,  helpButton,     printerBox,     addUrlButton,
                                    moveUpButton, moveDownButton, clearButton,    samplesButton,
                                    pauseField,   skipFailedBox,  pauseHelpButton};
    // Starting at 1 links each widget to the one before it. The 15 widgets need 14 calls, and Tab
    // then follows the list's order.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
}

void MainWindow::setPointerCode(int code)
{
    // The code is stored even when unknown. Any value other than Hourglass or CustomPointer drops
    // the window's own cursor, so the inherited one shows.
    m_pointerCode = code;
    switch (code) {
    case Hourglass:
        setCursor(Qt::WaitCursor);
        break;
    case CustomPointer:
        setCursor(m_customPointer);
        break;
    default:
        unsetCursor();
        break;
    }
}

void MainWindow::listLoading(bool going)
{
    // A counter rather than a flag, so two overlapping loads (a folder and a list file) each add
    // one. The count returns to zero only after both report their end.
    m_listLoads += going ? 1 : -1;
    showBusy();
}

void MainWindow::showBusy()
{
    setPointerCode(listBusy() ? Hourglass : DefaultPointer);
}

QString MainWindow::applicationTitle() const
{
    return m_services.dialogs.applicationTitle();
}

void MainWindow::load()
{
    // Each step runs under the guard, labelled with its ErrorLines value for the error report.
    // test() guards a step that depends on a condition.
    GuardedRoutine guard(m_services.dialogs, ErrorLocation::windowLoad());
    guard.step(ErrorLines::WindowLoad::ApplySkin, [&] { applySkin(); });
    // If this file is absent, m_customPointer keeps the pointing hand set in the constructor.
    const QString pointerPicture = m_services.programFolder + QLatin1String("/HAND-M.CUR");
    if (guard.test(ErrorLines::WindowLoad::PointerPictureThere,
                   [&] { return m_services.fileSystem.exists(pointerPicture); }))
        guard.step(ErrorLines::WindowLoad::LoadPointerPicture,
                   [&] { m_customPointer = LoadCursorPicture(pointerPicture); });
    guard.step(ErrorLines::WindowLoad::WebSiteAndSamples,
               [&] { WebSiteOpener(m_services.opener, m_services.random).MaybeOpenWebSite(); });
    // The sample list is recorded only while the stored SampleList setting is empty. Its read
    // default is an empty string, so a missing value counts as empty.
    if (guard.test(ErrorLines::WindowLoad::WebSiteAndSamples, [&] {
            return m_services.settings
                .read(QString::fromLatin1(SettingKeys::SampleList.storedName), QString())
                .isEmpty();
        }))
        guard.step(ErrorLines::WindowLoad::WebSiteAndSamples,
                   [&] { sampleFiles().RecordSampleList(); });
    guard.step(ErrorLines::WindowLoad::TitleAndIcon,
               [&] { setWindowTitle(QString::fromLatin1(ProductName)); });
    guard.step(ErrorLines::WindowLoad::TitleAndIcon, [&] { setWindowIcon(applicationIcon()); });
    guard.step(ErrorLines::WindowLoad::TitleAndIcon, [&] { showApplicationTitle(); });
    guard.step(ErrorLines::WindowLoad::ListColumn,
               [&] { printList->addColumn(QStringLiteral("HTML File(s)")); });
    guard.step(ErrorLines::WindowLoad::ColumnWidth,
               [&] { printList->setColumnWidthTwips(1, 6500); });
    // Asking the print service may take long: the window shows meanwhile.
    QTimer::singleShot(0, this, &MainWindow::fillPrinterBox);
    guard.step(ErrorLines::WindowLoad::StoredSettings,
               [&] { pauseField->setText(m_services.settings.read(SettingKeys::PauseSeconds)); });
    guard.step(ErrorLines::WindowLoad::StoredSettings, [&] {
        // Only a stored "skip", in any letter case, checks the box. An empty or other value leaves
        // it unchecked.
        skipFailedBox->setChecked(m_services.settings.read(SettingKeys::UnloadedEntries)
                                      .compare(QLatin1String("skip"), Qt::CaseInsensitive) == 0);
    });
    guard.step(ErrorLines::WindowLoad::StoredSettings, [&] { restoreSize(); });
}

void MainWindow::restoreSize()
{
    // Accepts only digits, "x", digits. For example, "1024x768" resizes the window; anything else
    // keeps the classic size.
    static const QRegularExpression sizeText(QStringLiteral("^(\\d+)x(\\d+)$"));
    const QRegularExpressionMatch match =
        sizeText.match(m_services.settings.read(SettingKeys::WindowSize));
    if (match.hasMatch())
        resize(
            QSize(match.captured(1).toInt(), match.captured(2).toInt()).expandedTo(minimumSize()));
    // A hidden window is told of its new size only when it shows.
    layOutControls();
}

void MainWindow::fillPrinterBox()
{
    // The printer list arrives through the callback, with this window as context, whenever the
    // print service answers.
    m_services.printers.listPrinters(
        this, [this](const Printers::PrinterList &printers) { showPrinters(printers); });
}

QString MainWindow::chosenPrinter() const
{
    // Before the print service has answered, the printer chosen last time.
    return m_printerBoxFilled ? printerBox->currentText()
                              : m_services.settings.read(SettingKeys::PrinterName);
}

void MainWindow::showPrinters(const Printers::PrinterList &printers)
{
    // Set first, so chosenPrinter reads the box from now on even if filling it fails.
    m_printerBoxFilled = true;
    GuardedRoutine guard(m_services.dialogs, ErrorLocation::windowLoad());
    QString goneName;
    guard.step(ErrorLines::WindowLoad::StoredSettings, [&] {
        // fillPrinterList returns the name of the stored printer when it is no longer offered, and
        // an empty string otherwise.
        goneName = PrinterSelection(m_services.settings, *printerBox).fillPrinterList(printers);
    });
    // The printer chosen last time has gone: the box stays empty, and says why once.
    if (!goneName.isEmpty())
        guard.step(ErrorLines::WindowLoad::StoredSettings, [&] {
            m_services.dialogs.messageBox(PrintRun::printerGoneText(goneName), QString(),
                                          Dialogs::Buttons::Ok, Dialogs::Icon::None);
        });
    emit printerBoxFilled();
}

void MainWindow::addStartEntries(const QStringList &entries)
{
    // One adder serves all entries, so they are appended in the order given.
    RemoteUrlAdder adder(m_services.dialogs, *m_entries);
    for (const QString &entry : entries)
        adder.add(entry);
}

void MainWindow::takeLaterStartEntries(const QStringList &entries)
{
    addStartEntries(entries);
    // A minimised window is restored first, then raised and activated, so later start entries
    // bring it to the front.
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void MainWindow::applySkin()
{
    const QString skinPath = m_services.programFolder + QLatin1String("/x/o.cjs");
    // Without the skin file nothing changes, and the white palette from the constructor stays.
    if (!QFileInfo(skinPath).isFile())
        return;
    // The button colour is read once, before any palette changes, and becomes the background of
    // the window and both frames.
    const QColor buttonFace = palette().color(QPalette::Button);
    for (QWidget *widget : {static_cast<QWidget *>(this), static_cast<QWidget *>(printerFrame),
                            static_cast<QWidget *>(pauseFrame)}) {
        QPalette skinned = widget->palette();
        skinned.setColor(QPalette::Window, buttonFace);
        skinned.setColor(QPalette::WindowText, textColourOn(buttonFace));
        widget->setPalette(skinned);
        widget->setAutoFillBackground(true);
    }
    QFile skin(skinPath);
    // An unreadable file throws here, after the palettes have been set. In load(), this throw
    // reaches the ApplySkin step of the guard.
    if (!skin.open(QIODevice::ReadOnly))
        throw AppError(AppError::PathFileAccessError,
                       QStringLiteral("The skin file could not be read: ") + skin.errorString());
    // The style sheet is set on the window, so Qt applies it to every child control as well.
    setStyleSheet(QString::fromUtf8(skin.readAll()));
}

void MainWindow::showApplicationTitle()
{
    m_services.dialogs.setApplicationTitle(
        shortenedApplicationTitle(QString::fromLatin1(ProductName)));
}

SampleFiles MainWindow::sampleFiles()
{
    // A fresh SampleFiles object is built on each call, sharing the window's services and program
    // folder.
    return SampleFiles(m_services.dialogs, m_services.settings, m_services.fileSystem,
                       m_services.opener, m_services.programFolder);
}

void MainWindow::showInformation(const QString &location, const QString &text)
{
    // Failures of the message box itself are reported under the caller's location.
    GuardedRoutine guard(m_services.dialogs, location);
    guard.step(ErrorLines::SingleStep::Only, [&] {
        m_services.dialogs.messageBox(text, QString(), Dialogs::Buttons::Ok, Dialogs::Icon::None);
    });
}

void MainWindow::showHelp()
{
    showInformation(ErrorLocation::showHelp(), helpMessageText());
}

void MainWindow::explainPause()
{
    showInformation(ErrorLocation::explainPause(), pauseExplanationText());
}

void MainWindow::addSampleFiles()
{
    GuardedRoutine guard(m_services.dialogs, ErrorLocation::addSampleFiles());
    // Samples are added to the same model the list view shows.
    guard.step(ErrorLines::SingleStep::Only, [&] { sampleFiles().addSampleFiles(*m_entries); });
}

void MainWindow::pointerOverButton()
{
    // While the list is busy the hourglass stays, whatever the pointer passes over.
    if (!listBusy())
        setPointerCode(CustomPointer);
}

void MainWindow::pointerOverWindow()
{
    if (!listBusy())
        setPointerCode(DefaultPointer);
}

void MainWindow::pointerOverPrinterFrame()
{
    pointerOverWindow();
}

void MainWindow::pointerOverPauseFrame()
{
    pointerOverWindow();
}

void MainWindow::mouseMoveEvent(QMouseEvent *event)
{
    pointerOverWindow();
    QWidget::mouseMoveEvent(event);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        bool handled = true;
        // The frames are compared directly. Any other watched object that is a push button counts
        // as a button, and everything else goes on unhandled.
        if (watched == printerFrame)
            pointerOverPrinterFrame();
        else if (watched == pauseFrame)
            pointerOverPauseFrame();
        else if (qobject_cast<QPushButton *>(watched))
            pointerOverButton();
        else
            handled = false;
        // A plain move would travel on to the window, whose own handler
        // would undo this one; a move with a button held stays the button's.
        if (handled && static_cast<QMouseEvent *>(event)->buttons() == Qt::NoButton)
            return true;
    }
    // Events other than plain mouse moves over frames and buttons continue as usual.
    return QWidget::eventFilter(watched, event);
}

void MainWindow::addRemoteUrl()
{
    // The adder lives only for this call. run() drives its own dialog.
    RemoteUrlAdder(m_services.dialogs, *m_entries).run();
}

void MainWindow::addLocalFiles()
{
    LocalFileAdder(m_services.dialogs, *m_entries).run();
}

void MainWindow::loadListFiles()
{
    // A long list goes in from the event loop; list edits stay refused
    // meanwhile by the busy pointer.
    auto *loader = new ListFileLoader(
        m_services.dialogs, m_services.fileSystem, *m_entries,
        [this](bool going) { listLoading(going); }, this);
    connect(loader, &ListFileLoader::finished, loader, &QObject::deleteLater);
    loader->run();
}

void MainWindow::moveEntryUp()
{
    m_listEditor->moveUp();
}

void MainWindow::moveEntryDown()
{
    m_listEditor->moveDown();
}

void MainWindow::addFolder()
{
    // It follows the same pattern as the list loader: it is heap-allocated, deletes itself after
    // finishing, and counts as a list load while it runs.
    auto *adder = new FolderAdder(
        m_services.dialogs, m_services.settings, m_services.fileSystem, *m_entries,
        [this](bool going) { listLoading(going); }, this);
    connect(adder, &FolderAdder::finished, adder, &QObject::deleteLater);
    adder->run();
}

bool MainWindow::isPrinting() const
{
    // Whatever the button text says, the PrintRun decides whether printing is going.
    return m_printRun->isRunning();
}

void MainWindow::startPrinting()
{
    // During a run the button is Stop.
    if (isPrinting()) {
        stopPrinting();
        return;
    }
    // Settings are read again before every start, so values changed in storage since the last run
    // take effect.
    applyReaderSettings();
    m_printRun->start();
}

void MainWindow::stopPrinting()
{
    m_printRun->stop();
}

void MainWindow::applyReaderSettings()
{
    PageAccess access;
    // Scripts stay on unless the stored value is "False" in any letter case. An empty or missing
    // value leaves them on.
    access.scripts = m_services.settings.read(SettingKeys::PageScripts)
                         .compare(QLatin1String("False"), Qt::CaseInsensitive) != 0;
    const QString styleSheet = m_services.settings.read(SettingKeys::PageStyleSheet);
    // An empty path means no style sheet. An unreadable one is reported, and the run still starts
    // without it.
    if (!styleSheet.isEmpty()) {
        QFile file(styleSheet);
        if (file.open(QIODevice::ReadOnly))
            access.styleSheet = QString::fromUtf8(file.readAll());
        else
            m_services.dialogs.messageBox(
                QStringLiteral("The style sheet %1 cannot be read.").arg(styleSheet), QString(),
                Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
    }
    m_documentPrinter->setPageAccess(access);
    // This is read from storage rather than the check box. Each toggle writes "skip" or "print"
    // there, so both agree.
    m_printRun->setSkipUnloaded(m_services.settings.read(SettingKeys::UnloadedEntries)
                                    .compare(QLatin1String("skip"), Qt::CaseInsensitive) == 0);
    PageLook look;
    look.header = m_services.settings.read(SettingKeys::PageHeader);
    look.footer = m_services.settings.read(SettingKeys::PageFooter);
    m_documentPrinter->setPageLook(look);
    // The browser program is passed as stored, including an empty value.
    m_documentPrinter->setBrowserProgram(m_services.settings.read(SettingKeys::BrowserProgram));
}

void MainWindow::clearList()
{
    m_listEditor->clear();
}

void MainWindow::listKeyPressed(int key, Qt::KeyboardModifiers)
{
    // Shift, Ctrl and Alt make no difference.
    if (key == Qt::Key_Delete)
        m_listEditor->removeSelected();
}

void MainWindow::listDoubleClicked()
{
    m_listEditor->removeSelected();
}

void MainWindow::rememberPrinter()
{
    // The position is stored even when it is -1 for an empty box. The name is stored only when an
    // entry is selected, so emptying the box keeps the last name.
    storeSetting(SettingKeys::PrinterPosition, QString::number(printerBox->currentIndex()));
    if (printerBox->currentIndex() >= 0)
        storeSetting(SettingKeys::PrinterName, printerBox->currentText());
}

void MainWindow::rememberPause()
{
    storeSetting(SettingKeys::PauseSeconds, pauseField->text());
}

void MainWindow::rememberSkipFailed()
{
    // Stored as the words "skip" or "print", which load() and applyReaderSettings compare
    // case-insensitively.
    storeSetting(SettingKeys::UnloadedEntries,
                 skipFailedBox->isChecked() ? QStringLiteral("skip") : QStringLiteral("print"));
}

void MainWindow::addDroppedFiles(const QStringList &paths)
{
    // Dropped paths go to an adder that deletes itself after finished, as the folder and list
    // adders do.
    auto *adder =
        new DroppedFilesAdder(m_services.dialogs, m_services.fileSystem, *m_entries, this);
    connect(adder, &DroppedFilesAdder::finished, adder, &QObject::deleteLater);
    adder->add(paths);
}

void MainWindow::storeSetting(const SettingKey &key, const QString &value)
{
    // The change handlers are not guarded; a failed write is still told
    // rather than lost silently.
    try {
        // Only AppError is caught. The message names the failure in a dialog titled "Application
        // Error".
        m_services.settings.write(key, value);
    } catch (const AppError &error) {
        m_services.dialogs.messageBox(error.description(), QStringLiteral("Application Error"),
                                      Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
    }
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Once documents print; while the printer is still being asked, it just closes.
    if (!m_closing && m_runGoing &&
        m_services.dialogs.messageBox(QStringLiteral("A print run is going. Stop it and close "
                                                     "the window?"),
                                      QString(), Dialogs::Buttons::YesNo,
                                      Dialogs::Icon::Question) != Dialogs::Answer::Yes) {
        event->ignore();
        return;
    }
    event->accept();
    // A second close, for example one caused by endProgram, is accepted at once without saving or
    // ending again.
    if (m_closing)
        return;
    m_closing = true;
    // Saved as width "x" height, for example "670x560", which restoreSize matches on the next
    // start.
    storeSetting(SettingKeys::WindowSize, QStringLiteral("%1x%2").arg(width()).arg(height()));
    beforeClosing();
    endProgram();
}

void MainWindow::beforeClosing()
{
    GuardedRoutine guard(m_services.dialogs, ErrorLocation::windowClosing());
    // Two rounds of pending events, each with its own label, let queued work finish before the run
    // is cancelled.
    guard.step(ErrorLines::WindowClosing::FirstEvents, [] { QCoreApplication::processEvents(); });
    guard.step(ErrorLines::WindowClosing::SecondEvents, [] { QCoreApplication::processEvents(); });
}

void MainWindow::endProgram()
{
    // A run going on ends here: its pages and their renderers go with it.
    m_printRun->cancel();
    // The service ends the program at once, so nothing after this call can be relied on to run.
    m_services.endProgram();
}
