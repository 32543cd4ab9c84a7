// The Help menu's commands: Contents and Search for Help On open the help window (gui/help_window.h),
// Tip of the Day, Statistics and About their dialogs (gui/help_dialogs.h). SPICE Keyword Help (a
// button of the circuit windows' bars, Alt+F1) opens the help page of the keyword at the caret, or
// of the word selected, of the text or info page whose editor has the focus (app/help_keywords.h).
#pragma once

class CMainFrameWindow;

constexpr int kCmdHelpContents = 17751;
constexpr int kCmdHelpSearch = 17752;
constexpr int kCmdTipOfTheDay = 17754;
constexpr int kCmdAbout = 17756;
constexpr int kCmdStatistics = 1121;
constexpr int kCmdKeywordHelp = 17757;

void RunHelpCommand(CMainFrameWindow& frame, int id);
