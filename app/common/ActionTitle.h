#pragma once

#include <QString>

namespace vantrel {

// A system text or a name as the title of an action, a menu or a button.
// Qt reads "&" in such titles as the mark of a keyboard mnemonic and hides
// it; our texts ("Find & Replace IPTC…", a folder or label named "A & B")
// mean the character itself, so it is doubled. Every action, menu and
// button made from a text takes its title through here.
QString actionTitle(const QString& text);

} // namespace vantrel
