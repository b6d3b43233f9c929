// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>
#include <QString>

namespace sorvane
{

// A menu text with its Alt key marked: "&File" where the letter is in the
// text, "文件(&F)" (the usual Chinese form) where it is not, placed before a
// trailing "..." so that "打开..." reads "打开(&O)...". Ampersands already in
// the text are doubled, so they show as they are.
QString WithMnemonic(const QString& text, QChar letter);

} // namespace sorvane
