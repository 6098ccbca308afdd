/*
 * Sets only the LC_NUMERIC category, for the whole process.
 */
#include "foundation/Locale.h"

#include <clocale>

void useCNumberFormat() {
    std::setlocale(LC_NUMERIC, "C");
}
