// The edition a program starts as: the build's edition in the library every
// program links, or the edition a program of another edition compiles this unit
// with (its own copy of this object comes first, so the library's is not used).
#include "base/editions/Editions.h"

#ifndef TAMBERLYN_EDITION
#error "TAMBERLYN_EDITION names the edition this unit is compiled for"
#endif

const int BuildEditionCode = TAMBERLYN_EDITION;
