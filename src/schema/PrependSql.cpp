// Writing a template into the editor: the SQL template code's operation on the editor view.
#include "editor/SqlInputView.h"

void CSqlInputView::PrependSql(const std::string& sql) {
    const std::string text = sql + "\r\n" + GetTextBytes();

    // The replacement cannot be undone (the undo history goes with it), but the text counts as
    // changed.
    SendScintilla(SCI_SETUNDOCOLLECTION, 0UL);
    SendScintilla(SCI_CLEARALL);
    SendScintilla(SCI_APPENDTEXT, static_cast<uintptr_t>(text.size()), text.data());
    SendScintilla(SCI_SETUNDOCOLLECTION, 1UL);
    SendScintilla(SCI_EMPTYUNDOBUFFER);

    // Select the template: from the start to the end of the line holding position 1.
    const long line = SendScintilla(SCI_LINEFROMPOSITION, 1UL);
    const long length = SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line)) -
                        SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    SendScintilla(SCI_SETSEL, 0UL, length);
    SendScintilla(SCI_SCROLLCARET);
}
