#pragma once

#include <string>

// Log files: 0 the general log, 1 the data server's, any other value (callers use 2) the display client's.
enum LogTarget : int { LogGeneral = 0, LogServer = 1, LogClient = 2 };

// Appends "<dd/mm/YYYY HH:MM:SS>: <text>" to the target's file under <programFolder>/logs; the line is on
// disk when the call returns. With showBox, the text is then shown in an information box.
void writeLog(int target, const std::string& text, bool showBox = false);

// Deletes the role's log file and begins it with the role's three-line banner ("KIVO client START").
void startRoleLog(int target, const std::string& role);

// The log file of a target.
std::string logFilePath(int target);

// Shows a message box with programTitle as caption and returns the pressed button's answer
// (1 OK, 2 cancel, 6 yes, 7 no). Without a display the text goes to the log and the default answer is given.
int showMessage(const std::string& text, int type);
