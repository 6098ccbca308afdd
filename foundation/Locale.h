#pragma once

// Numbers in our files are always written and read with a '.' decimal point. Building a QApplication adopts
// the user's locale for the whole process, and with it a ',' for atof, strtod, printf and to_string; call
// this right after each QApplication is built to put numbers back to the C form. Character classes and
// texts keep the user's locale (X input methods need it).
void useCNumberFormat();
