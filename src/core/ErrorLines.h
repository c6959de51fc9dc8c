#pragma once

// The line labels error reports give after their location ("at line 108"),
// one set per routine. People have seen and quoted them: they stay as they
// are, also where several steps share one.
namespace ErrorLines {

// The window opening (ErrorLocation::windowLoad).
namespace WindowLoad {
enum : int {
    ApplySkin = 100,
    PointerPictureThere = 104,
    LoadPointerPicture = 106,
    WebSiteAndSamples = 108,
    TitleAndIcon = 126,
    ListColumn = 128,
    ColumnWidth = 130,
    StoredSettings = 132,
};
}

// Any routine that only shows a message, and the sample files' routine.
namespace SingleStep {
enum : int { Only = 100 };
}

// The window closing (ErrorLocation::windowClosing).
namespace WindowClosing {
enum : int { FirstEvents = 100, SecondEvents = 102 };
}

// Start Printing (ErrorLocation::startPrinting) and its run.
namespace StartPrinting {
enum : int {
    CountEntries = 100,
    NoEntries = 102,
    NoPrintService = 102,
    RunGoing = 104,
    PrinterRefused = 106,
    ChosenPrinter = 106,
    EntryProgress = 114,
    EntryLine = 116,
    EntryRunGoing = 120,
    PauseOverflow = 126,
    RunEnded = 132,
    ProgressEmpty = 134,
    ProgressTextAndMarks = 136,
    ClosingMessage = 138,
};
}

// One document's job (ErrorLocation::printStep).
namespace PrintStep {
enum : int { JobFailed = 112 };
}

// Moving the selected entry up or down (moveEntryUp, moveEntryDown).
namespace MoveEntry {
enum : int {
    ListHasEntries = 102,
    ReadSelection = 104,
    AtTheEnd = 106,
    FocusAtTheEnd = 108,
    CopyEntry = 110,
    RemoveOldPlace = 112,
    SelectMoved = 114,
    RevealMoved = 116,
    FocusList = 118,
};
}

// Clear List (ErrorLocation::clearList).
namespace ClearList {
enum : int { Clear = 102 };
}

// Add Folder (ErrorLocation::addFolder).
namespace AddFolder {
enum : int {
    ReadExtension = 100,
    AskExtension = 102,
    StoreExtension = 106,
    ReadLastFolder = 108,
    AskFolder = 110,
    StoreLastFolder = 114,
    ShowLoading = 116,
    Walk = 120,
    EndLoading = 140,
};
}

// Add File(s) (ErrorLocation::addLocalFiles).
namespace AddLocalFiles {
enum : int { PrepareDialog = 100, AskFiles = 108, AddOne = 116, AddEach = 122 };
}

// Files dropped on the list (ErrorLocation::filesDropped).
namespace FilesDropped {
enum : int { IsFolder = 102, AddFile = 104, Walk = 108 };
}

// Load List(s) (ErrorLocation::loadListFiles).
namespace LoadListFiles {
enum : int {
    PrepareDialog = 100,
    AskFiles = 108,
    StartReading = 114,
    ReadOneFile = 118,
    ReadEachFile = 124,
    EndLoading = 128,
};
}

// Add Web Site (ErrorLocation::addRemoteUrl).
namespace AddRemoteUrl {
enum : int { AskAddress = 100, Add = 104 };
}

// The folder scan, within the routine that started it.
namespace FolderScan {
enum : int {
    SkipHiddenSystemFolder = 110,
    KeepSubfolder = 128,
    ListFiles = 130,
    SkipHiddenFile = 136,
    AddFile = 138,
};
}

} // namespace ErrorLines
