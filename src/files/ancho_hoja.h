#pragma once

#include <QString>
#include <algorithm>

namespace vel::files {

// The width of a column of the program's spreadsheets, in characters of the
// sheet's default font: what its values take (`caracteres`: the longest one
// written, or the length declared for the column's field) and one more, kept
// between 10 and 40 so that a long text does not push the next columns out of
// sight, and never narrower than its name with room for the filter button.
inline double anchoColumnaHoja(int caracteres, const QString& nombre)
{
    return std::max<double>(std::clamp(caracteres + 1, 10, 40), nombre.size() + 2);
}

} // namespace vel::files
