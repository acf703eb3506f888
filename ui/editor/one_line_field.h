// The level's text fields: one line each, and what a field cannot hold.
#pragma once

#include <QString>

#include <string>

class QLineEdit;

namespace quorvix {

// Keeps `field` to one line: a paste or drop of several lines brings only its first line. A
// level's texts are each one line of its listing, and a line break in one would write a listing
// that no longer reads back; Paste Level is the way to bring in a level of several lines.
void keepToOneLine(QLineEdit* field);

// Why `field` cannot show `text` (the level's `what`: "caption" ...) exactly, so that an edit there
// would change it unasked: longer than the field holds, bytes that are no UTF-8, a line break.
// Empty when it can.
QString whyFieldCannotHold(const QLineEdit* field, const char* what, const std::string& text);

} // namespace quorvix
