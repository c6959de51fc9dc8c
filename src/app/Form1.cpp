/*
 * Builds the main window and connects each control to a helper object that does the work. The
 * window is a fixed-size white form whose controls are placed in twips. Form1 owns the list model
 * and the DocumentPrinter. PrintRun reads the entries, printer name and pause text through
 * callbacks, and reports progress, progress text and pointer changes back to the window. The
 * constructor only builds and wires. Form_Load, called separately, applies the optional skin,
 * pointer picture, sample list, title and list column, and defers filling the printer box. The
 * pointer code is shared state: mouse-move handlers and setPointerCode change it, and an Hourglass
 * code keeps the move handlers from replacing the pointer.
 */
#include "app/Form1.h"

#include "app/ApplicationTitle.h"
#include "app/HelpTexts.h"
#include "app/ListDragger.h"
#include "app/PictureButton.h"
#include "app/PrintListView.h"
#include "app/PrintRun.h"
#include "app/PrinterSelection.h"
#include "core/AppError.h"
#include "core/Dialogs.h"
#include "core/GuardedRoutine.h"
#include "core/PathUtils.h"
#include "core/SettingsStore.h"
#include "core/Twips.h"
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

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

// Form_Load and the deferred fillPrinterBox both use this location, so problems from either are
// reported under the same routine.
static const QString FormLoadLocation = QStringLiteral("in Lumbra2021/08/31.Form1.Form_Load ");
static const QString QueryUnloadLocation =
    QStringLiteral("in Lumbra2021/08/31.Form1.Form_QueryUnload ");

static QFont arialBold(qreal pointSize)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(pointSize);
    font.setBold(true);
    return font;
}

// Four sizes come from resources, and Qt picks the closest size wherever the icon is drawn.
static QIcon applicationIcon()
{
    QIcon icon;
    for (int size : {32, 48, 128, 256})
        icon.addFile(QStringLiteral(":/icons/quillmoor-%1.png").arg(size), QSize(size, size));
    return icon;
}

// The flags leave out the maximize button, which suits the fixed size set below. The custom
// pointer starts as the pointing hand and is replaced only if Form_Load finds HAND-M.CUR.
Form1::Form1(const Form1Services &services, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_services(services), m_customPointer(Qt::PointingHandCursor),
      m_entries(new PrintListModel(this)),
      m_documentPrinter(new DocumentPrinter(services.printers, this))
{
    setObjectName(QStringLiteral("Form1"));
    setFixedSize(twipsToPixels(8040), twipsToPixels(7605));
    setFont(arialBold(9));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    createControls();
    setTabOrder();
    ListView1->setFocus();
    // The seven callbacks are listed in the order of PrintRun::Window's members. They give the
    // entry count, the text of an entry at a position, the chosen printer, the pause text, a
    // percent for the progress bar, its caption, and a pointer code.
    m_printRun = new PrintRun(
        services.dialogs, services.printers, *m_documentPrinter,
        PrintRun::Window{[this] { return m_entries->entryCount(); },
                         [this](int position) { return m_entries->entryText(position); },
                         [this] { return Combo1->currentText(); }, [this] { return Text2->text(); },
                         [this](int percent) { ProgressBar1->setValue(percent); },
                         [this](const QString &text) { ProgressBar1->setFormat(text); },
                         [this](int code) { setPointerCode(code); }},
        this);
    // Without services.pause, PrintRun keeps whatever waiter it has by default.
    if (services.pause)
        m_printRun->setWaiter(services.pause);
    connect(m_printRun, &PrintRun::finished, this, &Form1::printRunFinished);
    // The list editor is given a way to ask whether the pointer is the hourglass, and a way to
    // return focus to the list.
    m_listEditor = std::make_unique<ListEditor>(
        services.dialogs, *m_entries, [this] { return m_pointerCode == Hourglass; },
        [this] { ListView1->setFocus(); });
    m_listDragger = std::make_unique<ListDragger>(
        *ListView1, ListDragger::Window{[this] { return m_pointerCode; },
                                        [this](int code) { setPointerCode(code); },
                                        services.programFolder, services.cursorPosition});
    // The list-event lambdas use m_listDragger when signals arrive, so it is created before they
    // are connected.
    connectListEvents();
    watchPointerMoves();
}

Form1::~Form1() = default;

void Form1::createControls()
{
    const QFont buttonFont = arialBold(11.25);
    // Geometries are built with twipsRect, and the font is shared by all buttons. Both lambdas
    // hold the font by reference, and it lives until createControls returns.
    auto button = [&](const char *name, const QString &caption, QRect geometry, QWidget *parent) {
        auto *pushButton = new QPushButton(caption, parent);
        pushButton->setObjectName(QLatin1String(name));
        pushButton->setFont(buttonFont);
        pushButton->setGeometry(geometry);
        return pushButton;
    };
    auto pictureButton = [&](const char *name, const char *picture, const QString &caption,
                             QRect geometry) {
        auto *pushButton = new PictureButton(QIcon(QLatin1String(picture)), caption, this);
        pushButton->setObjectName(QLatin1String(name));
        pushButton->setFont(buttonFont);
        pushButton->setGeometry(geometry);
        return pushButton;
    };

    PushButton1 =
        button("PushButton1", QStringLiteral("Help"), twipsRect(120, 120, 7800, 405), this);

    ListView1 = new PrintListView(*m_entries, this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setFont(arialBold(9));
    ListView1->setGeometry(twipsRect(120, 630, 6840, 2535));
    ListView1->setToolTip(QStringLiteral("Drag and drop files here. Double-click item to remove "
                                         "it. Move | line to right and out of window to reveal "
                                         "full names."));

    PushButton4 = pictureButton("PushButton4", ":/icons/arrow-up.png", QStringLiteral("Move Up"),
                                twipsRect(7080, 630, 840, 1200));
    PushButton6 = pictureButton("PushButton6", ":/icons/arrow-down.png",
                                QStringLiteral("Move Down"), twipsRect(7080, 1950, 840, 1200));
    PushButton3 = button("PushButton3", QStringLiteral("Add Local HTML File(s)"),
                         twipsRect(120, 3250, 3840, 405), this);
    PushButton7 = button("PushButton7", QStringLiteral("Add All HTML Files In Folder"),
                         twipsRect(4080, 3250, 3840, 405), this);
    PushButton2 = button("PushButton2", QStringLiteral("Add Remote URL"),
                         twipsRect(120, 3760, 3840, 405), this);
    PushButton5 = button("PushButton5", QStringLiteral("Load List From Text File"),
                         twipsRect(4080, 3760, 3840, 405), this);
    PushButton9 =
        button("PushButton9", QStringLiteral("Clear List"), twipsRect(120, 4270, 3840, 405), this);
    PushButton10 = button("PushButton10", QStringLiteral("Load Sample/Example Files"),
                          twipsRect(4080, 4270, 3840, 405), this);

    Frame1 = new QGroupBox(QStringLiteral("Select Printer"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(twipsRect(120, 4755, 7800, 800));
    Combo1 = new QComboBox(Frame1);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setGeometry(twipsRect(240, 300, 7320, 345));

    Frame2 = new QGroupBox(QStringLiteral("Pause X Seconds Between Prints"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setGeometry(twipsRect(120, 5610, 7800, 795));
    Text2 = new QLineEdit(Frame2);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setGeometry(twipsRect(225, 300, 4380, 345));
    // This button's parent is Frame2, so its geometry is relative to the frame. findChildren in
    // watchPointerMoves still reaches it.
    PushButton11 = button("PushButton11", QStringLiteral("What's this feature?"),
                          twipsRect(4680, 300, 2880, 345), Frame2);

    PushButton8 = button("PushButton8", QStringLiteral("Start Printing"),
                         twipsRect(120, 6540, 7800, 405), this);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(twipsRect(120, 7060, 7800, 405));
    // The bar shows percents. Its caption stays "Progress Bar" until the print run sets another
    // one.
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(true);
    ProgressBar1->setFormat(QStringLiteral("Progress Bar"));
    ProgressBar1->setAlignment(Qt::AlignCenter);

    connect(PushButton1, &QPushButton::clicked, this, &Form1::PushButton1_Click);
    connect(PushButton2, &QPushButton::clicked, this, &Form1::PushButton2_Click);
    connect(PushButton3, &QPushButton::clicked, this, &Form1::PushButton3_Click);
    connect(PushButton5, &QPushButton::clicked, this, &Form1::PushButton5_Click);
    connect(PushButton4, &QPushButton::clicked, this, &Form1::PushButton4_Click);
    connect(PushButton6, &QPushButton::clicked, this, &Form1::PushButton6_Click);
    connect(PushButton7, &QPushButton::clicked, this, &Form1::PushButton7_Click);
    connect(PushButton8, &QPushButton::clicked, this, &Form1::PushButton8_Click);
    connect(PushButton9, &QPushButton::clicked, this, &Form1::PushButton9_Click);
    connect(PushButton10, &QPushButton::clicked, this, &Form1::PushButton10_Click);
    connect(PushButton11, &QPushButton::clicked, this, &Form1::PushButton11_Click);
    // currentIndexChanged also fires on changes made in code, such as while the printer box is
    // filled, so each such change is stored too.
    connect(Combo1, &QComboBox::currentIndexChanged, this, &Form1::Combo1_Click);
    // textChanged also fires for the setText in Form_Load, so the loaded pause value is written
    // back once.
    connect(Text2, &QLineEdit::textChanged, this, &Form1::Text2_Change);
}

void Form1::connectListEvents()
{
    connect(ListView1, &PrintListView::mouseDown, this, [this] { m_listDragger->mouseDown(); });
    connect(ListView1, &PrintListView::itemClick, this, [this] { m_listDragger->itemClick(); });
    connect(ListView1, &PrintListView::mouseMoved, this,
            [this](const QPoint &point) { m_listDragger->mouseMove(point); });
    connect(ListView1, &PrintListView::mouseUp, this, [this] { m_listDragger->mouseUp(); });
    connect(ListView1, &PrintListView::keyDown, this, &Form1::ListView1_KeyDown);
    connect(ListView1, &PrintListView::doubleClick, this, &Form1::ListView1_DblClick);
    connect(ListView1, &PrintListView::filesDropped, this, &Form1::ListView1_OLEDragDrop);
}

void Form1::watchPointerMoves()
{
    // Pointer moves arrive without a button held too.
    setMouseTracking(true);
    // Only the two frames and the push buttons are filtered. Moves over other controls go to their
    // own widgets.
    for (QWidget *watched : {static_cast<QWidget *>(Frame1), static_cast<QWidget *>(Frame2)}) {
        watched->setMouseTracking(true);
        watched->installEventFilter(this);
    }
    // findChildren searches all descendants, so the button inside Frame2 is watched as well.
    for (QPushButton *button : findChildren<QPushButton *>()) {
        button->setMouseTracking(true);
        button->installEventFilter(this);
    }
}

void Form1::setTabOrder()
{
    const QList<QWidget *> order = {ListView1,   PushButton3, PushButton5, PushButton7,
                                    PushButton8, PushButton1, Combo1,      PushButton2,
                                    PushButton4, PushButton6, PushButton9, PushButton10,
                                    Text2,       PushButton11};
    // Each widget is chained to the one before it, so Tab goes from the list to PushButton3 and on
    // to PushButton11.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
}

// Hourglass shows the wait cursor and CustomPointer shows the loaded picture. Any other code
// returns to the inherited cursor. The code is stored first, so readers see it even if setting the
// cursor does nothing visible.
void Form1::setPointerCode(int code)
{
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

// Returns a getter and setter bound to this window, so the adders and loaders can read and change
// the pointer code.
PointerAccess Form1::windowPointer()
{
    return {[this] { return m_pointerCode; }, [this](int code) { setPointerCode(code); }};
}

QString Form1::applicationTitle() const
{
    return m_services.dialogs.applicationTitle();
}

// The steps run in this order inside one guard. The pointer picture is loaded only when its file
// exists, and the sample list is recorded only when the stored SampleList setting reads empty.
void Form1::Form_Load()
{
    GuardedRoutine guard(m_services.dialogs, FormLoadLocation);
    guard.step(100, [&] { ApplySkin(); });
    const QString pointerPicture = m_services.programFolder + QLatin1String("/HAND-M.CUR");
    if (guard.test(104, [&] { return m_services.fileSystem.exists(pointerPicture); }))
        guard.step(106, [&] { m_customPointer = LoadCursorPicture(pointerPicture); });
    guard.step(108,
               [&] { WebSiteOpener(m_services.opener, m_services.random).MaybeOpenWebSite(); });
    if (guard.test(108, [&] {
            return m_services.settings
                .read(QString::fromLatin1(SettingKeys::SampleList.storedName), QString())
                .isEmpty();
        }))
        guard.step(108, [&] { sampleFiles().RecordSampleList(); });
    guard.step(126, [&] { setWindowTitle(QString::fromLatin1(ProductName)); });
    guard.step(126, [&] { setWindowIcon(applicationIcon()); });
    guard.step(126, [&] { SetApplicationTitle(); });
    guard.step(128, [&] { ListView1->addColumn(QStringLiteral("HTML File(s)")); });
    guard.step(130, [&] { ListView1->setColumnWidthTwips(1, 6500); });
    // Asking the print service may take long: the window shows meanwhile.
    QTimer::singleShot(0, this, &Form1::fillPrinterBox);
    guard.step(132, [&] { Text2->setText(m_services.settings.read(SettingKeys::PauseSeconds)); });
}

// The combo box is filled through PrinterSelection, which returns the name of a remembered printer
// that is no longer present. printerBoxFilled is emitted after both steps.
void Form1::fillPrinterBox()
{
    GuardedRoutine guard(m_services.dialogs, FormLoadLocation);
    QString goneName;
    guard.step(132, [&] {
        goneName =
            PrinterSelection(m_services.printers, m_services.settings, *Combo1).FillPrinterList();
    });
    // The printer chosen last time has gone: the box stays empty, and says why once.
    if (!goneName.isEmpty())
        guard.step(132, [&] {
            m_services.dialogs.messageBox(PrintRun::printerGoneText(goneName), QString(),
                                          Dialogs::Buttons::Ok, Dialogs::Icon::None);
        });
    emit printerBoxFilled();
}

// Each start entry goes through RemoteUrlAdder::add, in the given order.
void Form1::addStartEntries(const QStringList &entries)
{
    RemoteUrlAdder adder(m_services.dialogs, *m_entries);
    for (const QString &entry : entries)
        adder.add(entry);
}

// Without the skin file nothing changes. With it, the window and both frames take the button
// colour before the file is read, so that colour stays even when reading then throws. The AppError
// is raised inside Form_Load's guarded step.
void Form1::ApplySkin()
{
    const QString skinPath = m_services.programFolder + QLatin1String("/x/o.cjs");
    if (!QFileInfo(skinPath).isFile())
        return;
    const QColor buttonFace = palette().color(QPalette::Button);
    for (QWidget *widget : {static_cast<QWidget *>(this), static_cast<QWidget *>(Frame1),
                            static_cast<QWidget *>(Frame2)}) {
        QPalette skinned = widget->palette();
        skinned.setColor(QPalette::Window, buttonFace);
        widget->setPalette(skinned);
        widget->setAutoFillBackground(true);
    }
    QFile skin(skinPath);
    if (!skin.open(QIODevice::ReadOnly))
        throw AppError(AppError::PathFileAccessError,
                       QStringLiteral("The skin file could not be read: ") + skin.errorString());
    setStyleSheet(QString::fromUtf8(skin.readAll()));
}

// ProductName "Quillmoor" has no blank, so the title stays "Quillmoor".
void Form1::SetApplicationTitle()
{
    m_services.dialogs.setApplicationTitle(
        shortenedApplicationTitle(QString::fromLatin1(ProductName)));
}

// A new SampleFiles is built on each call from the shared services, and it holds no state between
// calls.
SampleFiles Form1::sampleFiles()
{
    return SampleFiles(m_services.dialogs, m_services.settings, m_services.fileSystem,
                       m_services.opener, m_services.programFolder);
}

void Form1::showInformation(const QString &location, const QString &text)
{
    GuardedRoutine guard(m_services.dialogs, location);
    guard.step(100, [&] {
        m_services.dialogs.messageBox(text, QString(), Dialogs::Buttons::Ok, Dialogs::Icon::None);
    });
}

void Form1::PushButton1_Click()
{
    showInformation(QStringLiteral("in Lumbra2021/08/31.Form1.PushButton1_Click "),
                    helpMessageText());
}

void Form1::PushButton11_Click()
{
    showInformation(QStringLiteral("in Lumbra2021/08/31.Form1.PushButton11_Click "),
                    pauseExplanationText());
}

void Form1::PushButton10_Click()
{
    GuardedRoutine guard(m_services.dialogs,
                         QStringLiteral("in Lumbra2021/08/31.Form1.PushButton10_Click "));
    guard.step(100, [&] { sampleFiles().AddSampleFiles(*m_entries); });
}

// While the hourglass is shown, moving over a button leaves it in place.
void Form1::PushButton_MouseMove()
{
    if (m_pointerCode != Hourglass)
        setPointerCode(CustomPointer);
}

void Form1::Form_MouseMove()
{
    if (m_pointerCode != Hourglass)
        setPointerCode(DefaultPointer);
}

void Form1::Frame1_MouseMove()
{
    Form_MouseMove();
}

void Form1::Frame2_MouseMove()
{
    Form_MouseMove();
}

// Moves that reach the window itself reset the pointer to the default before normal handling.
void Form1::mouseMoveEvent(QMouseEvent *event)
{
    Form_MouseMove();
    QWidget::mouseMoveEvent(event);
}

// For example, a plain move over a button sets CustomPointer and is then swallowed. A move over a
// frame sets the default pointer. A move over a button with a mouse button held also sets
// CustomPointer, but it goes on to the button.
bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        bool handled = true;
        if (watched == Frame1)
            Frame1_MouseMove();
        else if (watched == Frame2)
            Frame2_MouseMove();
        else if (qobject_cast<QPushButton *>(watched))
            PushButton_MouseMove();
        else
            handled = false;
        // A plain move would travel on to the window, whose own handler
        // would undo this one; a move with a button held stays the button's.
        if (handled && static_cast<QMouseEvent *>(event)->buttons() == Qt::NoButton)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void Form1::PushButton2_Click()
{
    RemoteUrlAdder(m_services.dialogs, *m_entries).run();
}

void Form1::PushButton3_Click()
{
    LocalFileAdder(m_services.dialogs, *m_entries).run();
}

void Form1::PushButton5_Click()
{
    ListFileLoader(m_services.dialogs, m_services.fileSystem, *m_entries, windowPointer()).run();
}

void Form1::PushButton4_Click()
{
    m_listEditor->moveUp();
}

void Form1::PushButton6_Click()
{
    m_listEditor->moveDown();
}

void Form1::PushButton7_Click()
{
    FolderAdder(m_services.dialogs, m_services.settings, m_services.fileSystem, *m_entries,
                windowPointer())
        .run();
}

bool Form1::isPrinting() const
{
    return m_printRun->isRunning();
}

void Form1::PushButton8_Click()
{
    // Each click calls start, and the print run decides what happens when a run is already going.
    m_printRun->start();
}

void Form1::PushButton9_Click()
{
    m_listEditor->clear();
}

void Form1::ListView1_KeyDown(int key, Qt::KeyboardModifiers)
{
    // Shift, Ctrl and Alt make no difference.
    if (key == Qt::Key_Delete)
        m_listEditor->removeSelected();
}

void Form1::ListView1_DblClick()
{
    m_listEditor->removeSelected();
}

// The position is stored even when it is -1, as when the box is empty. The name is stored only
// when an item is selected.
void Form1::Combo1_Click()
{
    storeSetting(SettingKeys::PrinterPosition, QString::number(Combo1->currentIndex()));
    if (Combo1->currentIndex() >= 0)
        storeSetting(SettingKeys::PrinterName, Combo1->currentText());
}

void Form1::Text2_Change()
{
    storeSetting(SettingKeys::PauseSeconds, Text2->text());
}

void Form1::ListView1_OLEDragDrop(const QStringList &paths)
{
    DroppedFilesAdder(m_services.dialogs, m_services.fileSystem, *m_entries).add(paths);
}

void Form1::storeSetting(const SettingKey &key, const QString &value)
{
    // The change handlers are not guarded; a failed write is still told
    // rather than lost silently.
    try {
        m_services.settings.write(key, value);
    } catch (const AppError &error) {
        m_services.dialogs.messageBox(error.description(), QStringLiteral("Application Error"),
                                      Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
    }
}

// The close is always accepted, even during a print run. Form_QueryUnload processes pending
// events, and another close could arrive during that; m_closing makes the shutdown sequence run
// only once.
void Form1::closeEvent(QCloseEvent *event)
{
    event->accept();
    if (m_closing)
        return;
    m_closing = true;
    Form_QueryUnload();
    Form_Unload();
}

void Form1::Form_QueryUnload()
{
    GuardedRoutine guard(m_services.dialogs, QueryUnloadLocation);
    // Two guarded passes let queued events, such as pending repaints or callbacks, run before the
    // program ends.
    guard.step(100, [] { QCoreApplication::processEvents(); });
    guard.step(102, [] { QCoreApplication::processEvents(); });
}

void Form1::Form_Unload()
{
    // Ending the program is left to the service that was passed in.
    m_services.endProgram();
}
