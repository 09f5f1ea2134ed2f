// Look shared by the database-kind and login dialogs: the 9-point CJK font and a fixed size
// given in dialog units, as the dialogs were designed.
#pragma once

class QDialog;

// Sets the dialogs' font: {"SimSun", "Noto Serif CJK SC"} at 9 points (no Linux font answers
// to "SimSun", so the Noto face renders the Chinese texts).
void ApplyDialogFont(QDialog& dialog);

// Gives the dialog, whose layout is set, a fixed size of about width x height dialog units in
// its font, never smaller than its layout needs.
void FixDialogSize(QDialog& dialog, int widthUnits, int heightUnits);
