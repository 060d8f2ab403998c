/*
 * Maps error tokens to numeric codes by a linear search of a fixed table, and sends those codes to
 * whichever diagnostics outputs EngineErrorReporting turns on. ReportEngineError is the entry: it
 * posts the code to the frame, shows a message box and appends to a log file, each only when its
 * setting allows. The box and the log share the text "error number N".
 */
#include "engine/core/error_tokens.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/engine_state.h"
#include "platform/codepage1252.h"
#include "platform/ui_services.h"
#include "platform/uni_file.h"

// Codes in ascending order; the empty sentinel row answers every token no row lists.
const EngineErrorRow EngineErrorTable[kEngineErrorRows] = {
    {1101, "Xftlinterr"},  {1102, "Xnooserr"},       {1103, "Xheapmem"},   {1104, "Xsheapmem"},
    {1105, "Xmalloc"},     {1201, "Xargc"},          {1301, "Xgfpinit"},   {1302, "Xmemmags"},
    {1303, "Xmemvdist"},   {1304, "Xrdprldat"},      {1305, "Xreaddat"},   {1311, "Xrdocrdat"},
    {1312, "Xnewldocr"},   {1321, "Xrdomrdat"},      {1322, "Xnewldomr"},  {1331, "Xspllinit"},
    {1332, "Xspllstp"},    {1334, "Xmemudic"},       {1335, "Xudicinit"},  {1341, "Xtlvoinit"},
    {1342, "Xdmainit"},    {1343, "Xcountry"},       {1344, "Xscrapdir"},  {1401, "Xopen1bpp"},
    {1402, "Xread1bpp"},   {1403, "Xmem1bpp"},       {1404, "Xbmpbig"},    {1410, "Xloadbmp"},
    {1411, "Xmembmp"},     {1412, "Xbmp1bpp"},       {1413, "Xopenbmp"},   {1414, "Xloadbmpv4v5"},
    {1415, "Xloadbmprgb"}, {1416, "Xloadbmpplanes"}, {1501, "Xrdtlvocfg"}, {1502, "Xbadtlvocfg"},
    {1601, "Xnovsegs"},    {1602, "Xtoocomplex"},    {1603, "Xtoonoisy"},  {1604, "Xnostaves"},
    {1605, "Xbigstaves"},  {1701, "Xmsmakesq"},      {1702, "Xmsmultstv"}, {1703, "Xmsfixtsig"},
    {1711, "Xmemniff"},    {1712, "Xopenniff"},      {1713, "Xwritniff"},  {1721, "Xmsopenw"},
    {1722, "Xmswrite"},    {1731, "Xopenxml"},       {1732, "Xwritexml"},  {1741, "Xopenmidi"},
    {1742, "Xwritmidi"},   {1743, "Xmidimem"},       {1744, "Xputcmidi"},  {kUnlistedErrorCode, ""},
};

// Zero-initialised, so every switch is off and the log path is empty: ReportEngineError does
// nothing until a caller sets these.
EngineErrorReportingSettings EngineErrorReporting = {};

namespace {

// Widens each byte of the ASCII text to one char16_t; digits, letters and spaces need no code-page
// decoding.
std::u16string ErrorNumberText(ErrorToken token) {
    char text[48];
    std::snprintf(text, sizeof text, "error number %d\n\n",
                  static_cast<int>(LookupErrorCode(token)));
    std::u16string wide;
    for (const char* c = text; *c != 0; ++c)
        wide.push_back(static_cast<char16_t>(*c));
    return wide;
}

} // namespace

int32_t LookupErrorCode(ErrorToken token) {
    if (token == nullptr)
        return kUnlistedErrorCode;
    // Compares text, not addresses, so any copy of a token string matches; an empty argument
    // matches the sentinel row and also yields 1999.
    for (const EngineErrorRow& row : EngineErrorTable)
        if (std::strcmp(row.token, token) == 0)
            return row.code;
    return kUnlistedErrorCode;
}

void ShowEngineErrorBox(ErrorToken token) {
    UiMessageBox(ErrorNumberText(token).c_str(), u"Error from Talvo",
                 kBoxIconInformation | kBoxTaskModal);
}

void PostEngineErrorCode(ErrorToken token) {
    // Portable code reaches one window, the frame; the registered message goes there.
    if (EngineErrorReporting.windowRegistered != 0)
        UiPostFrameMessage(EngineErrorReporting.messageNumber, 2, LookupErrorCode(token));
}

void WriteEngineErrorLog(ErrorToken token, void* openFile) {
    FILE* file = static_cast<FILE*>(openFile);
    if (file == nullptr)
        return;
    // The file is closed after its one line, so each report opens the log afresh in append mode.
    std::fprintf(file, "error number %d\n\n", static_cast<int>(LookupErrorCode(token)));
    std::fclose(file);
}

void ReportEngineError(ErrorToken token) {
    if (EngineErrorReporting.postSwitch != 0)
        PostEngineErrorCode(token);
    if (EngineErrorReporting.messageBoxSwitch != 0)
        ShowEngineErrorBox(token);
    const char* logPath = EngineErrorReporting.errorLogPath;
    size_t length = strnlen(logPath, sizeof EngineErrorReporting.errorLogPath);
    // A path shorter than 2 characters counts as no log; 260 bytes with no terminator is skipped
    // as well.
    if (length >= 2 && length < sizeof EngineErrorReporting.errorLogPath) {
        std::u16string widePath(length, u'\0');
        // Each cp1252 byte becomes one UTF-16 unit, so the wide path keeps the narrow path's
        // length.
        DecodeCp1252(logPath, length, widePath.data());
        // A log that does not open is skipped silently: the report is diagnostics only.
        WriteEngineErrorLog(token, UniFopen(widePath.c_str(), u"a"));
    }
}
