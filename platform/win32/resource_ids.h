#pragma once
// Resource ids of the platform layer's dialogs, shared by the code and the resource scripts.

// The progress window: the text line, the bar (0..100) and the line saying Esc cancels.
#define IDD_PROGRESS 1105
#define IDC_PROGRESS_TEXT 1105
#define IDC_PROGRESS_BAR 1104
#define IDC_PROGRESS_ESC_LINE 1106

// The input box: prompt, edit field, Cancel and OK.
#define IDD_INPUT_BOX 1300
#define IDC_INPUT_PROMPT 1339
#define IDC_INPUT_EDIT 1336
#define IDC_INPUT_CANCEL 1337
#define IDC_INPUT_OK 1338
