// The Open dialog, the Save and Save As dialogs of the three documents with their hooks, and
// dropped files. Every chosen or dropped file goes to the open queue.

#include "output/musicxml/musicxml_export.h"
#include "pages/page_names.h"
#include "platform/format_text.h"
#include "platform/settings_groups.h"
#include "platform/win32/draw_state_win32.h"
#include "platform/win32/ui_helpers_win32.h"
#include "platform/win32/uni_wrappers.h"
#include "shell/frame_window.h"
#include "shell/pending_services.h"
#include "shell/portable/file_names.h"
#include "shell/portable/open_requests.h"
#include "shell/resource.h"
#include "shell/shell_state.h"
#include "shell/shell_text.h"

#include <algorithm>
#include <initializer_list>
#include <string>

namespace {

// The Open dialog's buffer: a folder and many names.
constexpr DWORD kOpenBufferUnits = 13060;
constexpr DWORD kSaveBufferUnits = 260;
// The score's Save As offers its three score versions before the exports.
constexpr int32_t kExtraScoreVersions = 2;
constexpr int32_t kMidiSaveType = kExtraScoreVersions + 2;
constexpr int32_t kMusicXmlSaveType = kExtraScoreVersions + 3;
// The save types the score's Save As offers, in the order of its filter list: the score's
// versions, then the exports that exist.
struct ScoreSaveChoice {
    int32_t type;
    int32_t descriptionId;
    const char16_t* pattern;
};
constexpr ScoreSaveChoice kScoreSaveChoices[] = {
    {1, IDS_FILTER_SCORE, u"*.opt"},
    {2, IDS_FILTER_SCORE_V4, u"*.opt"},
    {3, IDS_FILTER_SCORE_V3, u"*.opt"},
    {kMusicXmlSaveType, IDS_FILTER_MUSICXML, u"*.xml"},
};
// Down-conversion versions of the score's three save types.
constexpr int32_t kScoreVersions[3] = {0, 4, 3};

// The score's export names kept for its next Save As, and the version its Save writes. The
// page image's names live with the current page (PageImageSaveNames) and the handwritten
// score's with its document (ProjectPath), so that a Save never writes one document's file with
// another's contents.
struct KeptNames {
    WCHAR midi[kSaveBufferUnits];
    WCHAR musicXml[kSaveBufferUnits];
    WCHAR niff[kSaveBufferUnits];
    bool pageSavedAsBmp;  // the kind of the page image's last save, which Save repeats
    int32_t scoreVersion; // the down-conversion version the score was last saved in
};
KeptNames Kept;
// The filter chosen last in the score's Save As (1 to 6); 1 when a score is opened.
int32_t ScoreSaveType = 1;

std::u16string LoadText(int32_t id) {
    WCHAR text[256];
    LoadResString(text, id, 256);
    return std::u16string(Utf16(text));
}

void AddFilter(std::u16string& filter, int32_t descriptionId, const char16_t* pattern) {
    AddFilterEntry(filter, LoadText(descriptionId), pattern);
}

// The folder part of a path, with its final backslash.
void KeepFolder(char16_t* folder, const WCHAR* path) {
    const WCHAR* name = Wide(FileNamePart(Utf16(path), u'\\'));
    const size_t length = std::min<size_t>(name - path, kFolderSettingUnits - 1);
    std::copy(path, path + length, Wide(folder));
    folder[length] = 0;
}

// The name of a dialog's current path without folder and extension, with a new extension.
void RenameForFilter(HWND hook, const WCHAR* extension) {
    HWND dialog = GetParent(hook);
    WCHAR path[512] = {};
    SendMessageW(dialog, CDM_GETFILEPATH, 512, reinterpret_cast<LPARAM>(path));
    std::u16string name = FileNamePart(Utf16(path), u'\\');
    const size_t dot = name.rfind(u'.');
    if (dot != std::u16string::npos)
        name.resize(dot);
    name += Utf16(extension);
    SendMessageW(dialog, CDM_SETCONTROLTEXT, IDC_FILE_NAME_BOX,
                 reinterpret_cast<LPARAM>(Wide(name.c_str())));
}

bool IsTypeChange(LPARAM lParam) {
    return reinterpret_cast<const NMHDR*>(lParam)->code == CDN_TYPECHANGE;
}
int32_t ChosenFilter(LPARAM lParam) {
    return static_cast<int32_t>(reinterpret_cast<const OFNOTIFYW*>(lParam)->lpOFN->nFilterIndex);
}

UINT_PTR CALLBACK ImageSaveHook(HWND hook, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_NOTIFY && IsTypeChange(lParam))
        RenameForFilter(hook, ChosenFilter(lParam) == 2 ? L".bmp" : L".tif");
    return 0;
}

UINT_PTR CALLBACK HandwritingSaveHook(HWND hook, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_NOTIFY && IsTypeChange(lParam))
        RenameForFilter(hook, L".sbt");
    return 0;
}

// The save type of a filter of the score's Save As (1 for one out of range), and back.
int32_t ScoreSaveTypeOfFilter(int32_t filter) {
    const int32_t count = static_cast<int32_t>(std::size(kScoreSaveChoices));
    return filter >= 1 && filter <= count ? kScoreSaveChoices[filter - 1].type : 1;
}

int32_t FilterOfScoreSaveType(int32_t type) {
    for (size_t i = 0; i < std::size(kScoreSaveChoices); ++i)
        if (kScoreSaveChoices[i].type == type)
            return static_cast<int32_t>(i) + 1;
    return 1;
}

const WCHAR* ScoreExtension(int32_t type) {
    switch (type - kExtraScoreVersions) {
    case 2:
        return L".mid";
    case 3:
        return L".xml";
    case 4:
        return L".nif";
    default:
        return L".opt";
    }
}

void EnableMidiOptions(HWND hook, bool enable) {
    EnableWindow(GetDlgItem(hook, IDC_OPTIMISE_MIDI), enable);
    EnableWindow(GetDlgItem(hook, IDC_TRACK_PER_VOICE), enable);
}

UINT_PTR CALLBACK ScoreSaveHook(HWND hook, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        const auto* request = reinterpret_cast<const OPENFILENAMEW*>(lParam);
        CheckDlgButton(hook, IDC_OPTIMISE_MIDI, GlobalSettings.optimiseMidiForPlayback);
        CheckDlgButton(hook, IDC_TRACK_PER_VOICE, GlobalSettings.oneVoicePerMidiTrack);
        EnableMidiOptions(hook, ScoreSaveTypeOfFilter(
                                    static_cast<int32_t>(request->nFilterIndex)) == kMidiSaveType);
        break;
    }
    case WM_NOTIFY:
        if (IsTypeChange(lParam)) {
            const int32_t type = ScoreSaveTypeOfFilter(ChosenFilter(lParam));
            RenameForFilter(hook, ScoreExtension(type));
            EnableMidiOptions(hook, type == kMidiSaveType);
        }
        break;
    case WM_COMMAND:
        // A box's state is kept the moment it is clicked.
        if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_OPTIMISE_MIDI)
            GlobalSettings.optimiseMidiForPlayback = IsDlgButtonChecked(hook, IDC_OPTIMISE_MIDI);
        if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_TRACK_PER_VOICE)
            GlobalSettings.oneVoicePerMidiTrack = IsDlgButtonChecked(hook, IDC_TRACK_PER_VOICE);
        break;
    default:
        break;
    }
    return 0;
}

// An explorer-style save dialog; true with the chosen path in file.
bool RunSaveDialog(HWND frame, const std::u16string& filter, int32_t filterIndex,
                   const WCHAR* extension, WCHAR* file, LPOFNHOOKPROC hook, bool withTemplate,
                   int32_t* chosenFilter) {
    OPENFILENAMEW request = {};
    request.lStructSize = sizeof request;
    request.hwndOwner = frame;
    request.hInstance = ProgramInstance;
    request.lpstrFilter = Wide(filter.c_str());
    request.nFilterIndex = static_cast<DWORD>(filterIndex);
    request.lpstrFile = file;
    request.nMaxFile = kSaveBufferUnits;
    request.lpstrInitialDir =
        GlobalSettings.saveDirectory[0] != 0 ? Wide(GlobalSettings.saveDirectory) : nullptr;
    request.lpstrDefExt = extension;
    request.lpfnHook = hook;
    request.Flags =
        OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_ENABLEHOOK | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    if (withTemplate) {
        request.Flags |= OFN_ENABLESIZING | OFN_ENABLETEMPLATE;
        request.lpTemplateName = MAKEINTRESOURCEW(IDD_SAVE_OPTIONS);
    }
    if (!UniGetSaveFileName(&request))
        return false;
    KeepFolder(GlobalSettings.saveDirectory, file);
    *chosenFilter = static_cast<int32_t>(request.nFilterIndex);
    return true;
}

void InitialName(WCHAR* file, const WCHAR* kept) {
    lstrcpynW(file, Wide(FileNamePart(Utf16(kept), u'\\')), kSaveBufferUnits);
}

void KeepName(WCHAR* kept, const WCHAR* file) {
    lstrcpynW(kept, file, kSaveBufferUnits);
}

// The file the current page image was last saved to, or null while it has not been saved:
// until then its names hold the page's own name, without a folder.
const char16_t* SavedPageImageFile() {
    const char16_t* name = PageImageSaveNames[Kept.pageSavedAsBmp ? 1 : 0];
    const char16_t* file = FileNamePart(name, u'\\');
    return file != name && *file != 0 ? name : nullptr;
}

void SavePageAs(HWND frame) {
    std::u16string filter;
    AddFilter(filter, IDS_FILTER_TIFF, u"*.tif");
    AddFilter(filter, IDS_FILTER_BMP, u"*.bmp");
    WCHAR file[kSaveBufferUnits];
    InitialName(file, Wide(PageImageSaveNames[0]));
    int32_t chosen = 1;
    if (!RunSaveDialog(frame, filter, 1, L"tif", file, ImageSaveHook, false, &chosen))
        return;
    const bool bmp = chosen == 2;
    if (bmp ? SaveImageAsBmp(Utf16(file)) : SaveImageAsTiff(Utf16(file)))
        Kept.pageSavedAsBmp = bmp;
}

void SaveHandwritingAs(HWND frame) {
    std::u16string filter;
    AddFilter(filter, IDS_FILTER_HANDWRITTEN, u"*.sbt");
    WCHAR file[kSaveBufferUnits];
    InitialName(file, Wide(ProjectPath));
    int32_t chosen = 1;
    if (RunSaveDialog(frame, filter, 1, L"sbt", file, HandwritingSaveHook, false, &chosen))
        SaveProjectAs(Utf16(file));
}

// The export keeps the score's own file: a later Save still writes the score file.
void ExportMusicXmlTo(const WCHAR* file) {
    ShowWaitCursor();
    if (ExportMusicXml(Utf16(file)))
        KeepName(Kept.musicXml, file);
    ShowArrowCursor();
}

void SaveScoreAs(HWND frame) {
    if (ScorePageCount <= 0)
        return;
    const WCHAR* kept = Wide(ScorePath);
    if (ScoreSaveType == 4)
        kept = Kept.midi;
    else if (ScoreSaveType == 5)
        kept = Kept.musicXml;
    else if (ScoreSaveType == 6)
        kept = Kept.niff;
    WCHAR file[kSaveBufferUnits];
    InitialName(file, kept);
    // The score's own versions, then the exports that exist; no writer makes a PDF or a WAV
    // of the score, so neither is offered.
    std::u16string filter;
    for (const ScoreSaveChoice& choice : kScoreSaveChoices)
        AddFilter(filter, choice.descriptionId, choice.pattern);
    int32_t chosen = FilterOfScoreSaveType(ScoreSaveType);
    if (!RunSaveDialog(frame, filter, chosen, L"opt", file, ScoreSaveHook, true, &chosen))
        return;
    const int32_t type = ScoreSaveTypeOfFilter(chosen);
    ScoreSaveType = type;
    if (type == kMusicXmlSaveType) {
        ExportMusicXmlTo(file);
        return;
    }
    // The version is kept for Save only once a file was written in it: after a failed or
    // declined write, Save must not down-convert the score's own file.
    if (type >= 1 && type <= 3 &&
        WriteScoreFile(Utf16(file), false, 0, false, false, kScoreVersions[type - 1], false)) {
        Kept.scoreVersion = kScoreVersions[type - 1];
    }
}

void ExportMusicXmlDialog(HWND frame, bool forScore) {
    HWND active = ActiveMdiChild();
    const bool handwriting = active != nullptr && active == HandwritingChild;
    if ((!forScore && !handwriting && active != ScoreChild) || ScorePageCount <= 0)
        return;
    std::u16string filter;
    AddFilter(filter, IDS_FILTER_MUSICXML, u"*.xml");
    WCHAR file[kSaveBufferUnits];
    InitialName(file, Kept.musicXml);
    int32_t chosen = 1;
    if (RunSaveDialog(frame, filter, 1, L"xml", file, ScoreSaveHook, true, &chosen))
        ExportMusicXmlTo(file);
}

} // namespace

void SaveDocument(HWND frame, int32_t command, bool forScore) {
    HWND active = ActiveMdiChild();
    const bool scanned = !forScore && active != nullptr && active == ScanChild;
    const bool handwriting = !forScore && active != nullptr && active == HandwritingChild;
    if (command == CMD_EXPORT_MUSICXML) {
        ExportMusicXmlDialog(frame, forScore);
        return;
    }
    if (command == CMD_SAVE) {
        if (scanned) {
            if (const char16_t* saved = SavedPageImageFile()) {
                const std::u16string path = saved; // the save rewrites the kept name
                Kept.pageSavedAsBmp ? SaveImageAsBmp(path.c_str()) : SaveImageAsTiff(path.c_str());
                return;
            }
        } else if (handwriting) {
            if (ProjectPath[0] != 0) {
                const std::u16string path = ProjectPath;
                SaveProjectAs(path.c_str());
                return;
            }
        } else {
            if (ScorePageCount <= 0)
                return;
            if (ScorePath[0] != 0) {
                WriteScoreFile(ScorePath, false, 0, false, false, Kept.scoreVersion, false);
                return;
            }
            ScoreSaveType = 1;
        }
    }
    if (scanned)
        SavePageAs(frame);
    else if (handwriting)
        SaveHandwritingAs(frame);
    else
        SaveScoreAs(frame);
}

void ShowOpenDialog(HWND frame, bool pdfOnly) {
    std::u16string filter;
    if (pdfOnly) {
        AddFilter(filter, IDS_FILTER_PDF, u"*.pdf");
    } else {
        AddFilter(filter, IDS_FILTER_ALL_COMPATIBLE,
                  u"*.bmp; *.tif; *.pdf; *.jpg; *.jpeg; *.opt; *.sbt");
        AddFilter(filter, IDS_FILTER_TIFF, u"*.tif");
        AddFilter(filter, IDS_FILTER_BMP, u"*.bmp");
        AddFilter(filter, IDS_FILTER_PDF, u"*.pdf");
        AddFilter(filter, IDS_FILTER_JPEG, u"*.jpg; *.jpeg");
        AddFilter(filter, IDS_FILTER_SCORE, u"*.opt");
        AddFilter(filter, IDS_FILTER_HANDWRITTEN, u"*.sbt");
    }
    std::u16string buffer(kOpenBufferUnits, u'\0');
    OPENFILENAMEW request = {};
    request.lStructSize = sizeof request;
    request.hwndOwner = frame;
    request.lpstrFilter = Wide(filter.c_str());
    request.nFilterIndex = GlobalSettings.openFilter;
    request.lpstrFile = Wide(buffer.data());
    request.nMaxFile = kOpenBufferUnits;
    request.lpstrInitialDir =
        GlobalSettings.openDirectory[0] != 0 ? Wide(GlobalSettings.openDirectory) : nullptr;
    request.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT | OFN_HIDEREADONLY;
    if (!UniGetOpenFileName(&request))
        return;
    GlobalSettings.openFilter = static_cast<uint8_t>(request.nFilterIndex);
    const char16_t* first = buffer.c_str();
    if (request.nFileOffset > 0 && first[request.nFileOffset - 1] != 0) {
        // One file: the buffer holds its whole path.
        KeepFolder(GlobalSettings.openDirectory, Wide(first));
        QueueFileToOpen(first, u"");
        OpenQueueSeveralFiles = false;
    } else {
        // Several: the folder, then the names, each ended by a zero, then an empty name.
        const std::u16string folder = first;
        std::copy(folder.begin(),
                  folder.begin() + std::min<size_t>(folder.size(), kFolderSettingUnits - 2),
                  GlobalSettings.openDirectory);
        GlobalSettings.openDirectory[std::min<size_t>(folder.size(), kFolderSettingUnits - 2)] = 0;
        for (const char16_t* name = first + folder.size() + 1; *name != 0;
             name += std::char_traits<char16_t>::length(name) + 1) {
            const std::u16string path = folder + u"\\" + name;
            if (!QueueFileToOpen(path.c_str(), u"") && OpenQueueCount >= kOpenQueueCapacity)
                break; // the queue is full: the rest are left
        }
        OpenQueueSeveralFiles = true;
    }
    OpenQueuedFiles();
}

bool HandleDroppedFiles(HDROP drop) {
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    bool queued = false;
    if (count == 0 || OpenQueueCount >= kOpenQueueCapacity) {
        DragFinish(drop);
        return false;
    }
    for (UINT i = 0; i < count && OpenQueueCount < kOpenQueueCapacity; ++i) {
        WCHAR name[kSaveBufferUnits] = {};
        UniDragQueryFile(drop, i, name, kSaveBufferUnits);
        std::u16string extension = FileExtension(Utf16(name));
        if (extension.empty()) {
            char16_t sniffed[8];
            SniffFileType(Utf16(name), sniffed);
            extension = sniffed;
        }
        if (IsOpenableExtension(extension))
            queued = QueueFileToOpen(Utf16(name), u"") || queued;
    }
    OpenQueueSeveralFiles = count > 1;
    DragFinish(drop);
    SetForegroundWindow(MainFrame);
    OpenQueuedFiles();
    return queued;
}

void ResetScoreSaveChoices() {
    ScoreSaveType = 1;
    Kept.scoreVersion = 0;
    for (WCHAR* name : {Kept.midi, Kept.musicXml, Kept.niff})
        KeepName(name, Wide(ScoreBaseName));
}
